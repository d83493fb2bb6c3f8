#pragma once

#include "army/TeamBase.h"

#include <string_view>
#include <vector>

class Slot;
class UnitEventChannelSO;

// The player's side: a fixed grid of slots whose unit ids are the saved army.
class PlayerBase : public TeamBase {
public:
    // Every slot of the grid, in index order (slotID == index).
    std::vector<Slot*> Slots;
    // Whether the slot record has been prepared in this run.
    bool IsDataLoaded = false;
    UnitEventChannelSO* UnitSelectedChannel = nullptr;
    // Raised for every unit placed into a slot.
    UnitEventChannelSO* UnitSpawnedChannel = nullptr;

    PlayerBase() { team = Team::Player; }

    // Rebuilds the army from the slot record (every level set-up).
    void Initialization();
    // A new unit from the template `unitRef` in slot `slotNumber`.
    void SpawnUnitToSlot(Unit* unitRef, int slotNumber);
    // A unit of this catalogue id in the first free active slot; false when there is none.
    bool AddUnit(std::string_view unitID);
    // Out of the army and back to the pool at once; the slot is not touched.
    void RemoveUnit(Unit* unit);
    // Merge highlights for a picked-up unit; all hidden for null.
    void OnUnitSelected(Unit* unit);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // Brings the slot record to the grid's length, creating it for a new player.
    void PrepareSlotRecord();
};
