#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Renderer;
}
class Unit;

// One cell of the player's grid. Holds at most one unit; every change of the occupant
// writes the slot's entry of the saved army at once.
class Slot : public engine::Component {
public:
    // Renderer property id of "_Color", computed on first use.
    static int COLOR_ID();

    // Only active slots receive bought units.
    bool IsActive = false;
    // The slot's index in PlayerBase::Slots and in the saved slot record.
    int slotID = 0;

    engine::Vec4 mainColor{1.f, 1.f, 1.f, 1.f};
    engine::Vec4 selectedColor{0.f, 1.f, 0.f, 1.f};
    engine::Vec4 errorColor{1.f, 0.f, 0.f, 1.f};
    engine::Vec4 mergeColor{0.f, 0.f, 1.f, 1.f};
    engine::Vec4 disabledColor{0.5f, 0.5f, 0.5f, 1.f};

    // The highlight mesh.
    engine::Renderer* _renderer = nullptr;
    engine::MaterialPropertyBlock materialPropertyBlock;
    bool IsPropertyBlockSet = false;

    bool IsEmpty() const { return unit == nullptr; }
    ::Unit* Unit() const { return unit; }
    // Stores the occupant and writes the record entry (the unit's id, or "" for null). A
    // unit also learns its slot; the former occupant's slot is left as it was.
    void SetUnit(::Unit* value);
    // Empties the slot on the grid and leaves its record entry as it is: an id this
    // catalogue does not know stays saved until a unit is put here.
    void Vacate() { unit = nullptr; }

    void SetColor(engine::Vec4 color);
    void SetBlue() { SetColor(mergeColor); }
    void Selected() { SetColor(selectedColor); }
    void SetGreen() { SetColor(selectedColor); }
    void SetDisabled() { SetColor(disabledColor); }
    void SetError() { SetColor(errorColor); }
    // Shows the highlight in the colour last applied.
    void SetMergeColor();
    // Hides the highlight.
    void SetDefault();

protected:
    void OnCreate() override;

private:
    ::Unit* unit = nullptr;
};
