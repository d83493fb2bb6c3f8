#pragma once

// Throwing a unit away to free a slot: the bin that fades in while a unit is held over a full
// base, and the confirmation pop-up it opens when the unit is released over it.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class UnitEventChannelSO;
class PlayerBase;
class Unit;
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
} // namespace engine::ui

class DestroyButtonUI : public engine::Component, public engine::ui::PointerHandler {
public:
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    UnitEventChannelSO* UnitSpawnedChannel = nullptr;
    UnitEventChannelSO* UnitSelectedChannel = nullptr;
    UnitEventChannelSO* UnitDestroyChannel = nullptr;
    PlayerBase* playerBase = nullptr;
    Unit* selectedUnit = nullptr;
    bool isPointerInside = false;

    void UnitSelected(Unit* unit);
    void UnitSpawned(Unit* unit);
    void Show();
    void Hide();

    unsigned PointerKinds() const override { return ~0u; }
    void OnDrop(const engine::ui::PointerEventData& e) override;
    void OnPointerClick(const engine::ui::PointerEventData& e) override;
    void OnPointerEnter(const engine::ui::PointerEventData& e) override;
    void OnPointerExit(const engine::ui::PointerEventData& e) override;
    void OnBeginDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

class DestroyUnitUI : public engine::Component {
public:
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::ui::RectTransform* popUp = nullptr;
    engine::ui::Image* IconUnit = nullptr;
    UnitEventChannelSO* UnitDestroyChannel = nullptr;
    Unit* currentUnit = nullptr;

    void UnitDestroy(Unit* unit);
    void Show();
    void Hide();
    void OnDeleteConfirmed();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
