#pragma once

// A scene with the army built from the shipped designer data, for the army's tests. The
// progress record is a fresh default one (unlocks at 1, no slots yet); with `withGameFlow`
// the game-flow managers exist too (saves go to a temporary directory).
#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/Scene.h"
#include "foundation/GameChannels.h"
#include "game/save/GameData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace armytest {

const designer::DesignerData& ShippedData();

// Records every raise of a unit channel, with the unit's id at that moment.
struct UnitChannelLog {
    explicit UnitChannelLog(UnitEventChannelSO& channel);
    ~UnitChannelLog();
    void On(Unit* unit);

    UnitEventChannelSO* channel;
    std::vector<Unit*> units;
    std::vector<std::string> ids;
    // Shared by every log so that the order across channels is visible.
    static inline std::vector<std::string> order;
    std::string tag;
};

class ArmyWorld {
public:
    explicit ArmyWorld(bool withGameFlow = false);
    ~ArmyWorld();

    // Channels outlive the scene: components unsubscribe while it is torn down.
    GameChannels channels;
    engine::Scene scene;
    GameContext ctx;
    ArmyObjects army;
    std::filesystem::path saveDir;

    PlayerBase& base() const { return *army.playerBase; }
    UnitDatabase& database() const { return *army.database; }
    Slot& slot(int i) const { return *army.slots.at(size_t(i)); }
    Velmo::Data::GameData& record() const { return *Velmo::Data::GameData::current; }
    Unit* Template(const std::string& id) const { return database().GetUnitReference(id); }

    // Runs n frames of 1/30 s.
    void Frames(int n);
    // The record's id at slot i ("" for empty or null).
    std::string RecordId(int i) const;
    // Fills the record with these ids (the rest empty), as a save would hold them.
    void SetRecord(const std::vector<std::string>& ids);
};

} // namespace armytest
