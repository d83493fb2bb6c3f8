#include "army/Slot.h"

#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/save/GameData.h"

using Velmo::Data::GameData;

int Slot::COLOR_ID() {
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}

void Slot::OnCreate() {
    SetColor(mergeColor);
}

void Slot::SetUnit(::Unit* value) {
    unit = value;
    if (value)
        value->CurrentSlot = this;
    // The record is made at the first level set-up, before any unit is placed; a slot
    // outside it (a grid larger than an old save) has nothing to write.
    auto& record = GameData::current;
    if (!record || !record->Slots || slotID < 0 || size_t(slotID) >= record->Slots->size())
        return;
    auto& entry = (*record->Slots)[size_t(slotID)];
    if (!entry)
        entry = Velmo::Data::SlotData{IsActive, std::string()};
    entry->unitID = value && value->Identity ? value->Identity->id : std::string();
}

void Slot::SetColor(engine::Vec4 color) {
    IsPropertyBlockSet = true;
    materialPropertyBlock.SetColor(COLOR_ID(), color);
    if (_renderer)
        _renderer->SetPropertyBlock(materialPropertyBlock);
}

void Slot::SetMergeColor() {
    if (_renderer)
        _renderer->SetEnabled(true);
}

void Slot::SetDefault() {
    if (_renderer)
        _renderer->SetEnabled(false);
}
