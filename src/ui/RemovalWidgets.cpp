/*
 * Two widgets, joined by the destroy channel, carry a unit from being held to being removed. The
 * bin listens to the selection: a unit picked up while the base is full shows it, and the
 * selection's end hides it and, if the pointer is inside, raises the destroy event with the unit
 * held until then. The pop-up answers that event by remembering the unit and opening. The unit is
 * removed only on confirmation, after a check that it still belongs to the army.
 */
#include "ui/RemovalWidgets.h"

#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventChannels.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kFadeIn = 0.1f;
// In seconds; at 60 frames a second this spans about six frames.
constexpr float kExitGrace = 0.1f;
constexpr float kPunch = 0.2f;
constexpr float kPunchSeconds = 0.25f;
constexpr float kPopUpGrow = 0.8f;

std::string UnitText(const Unit* unit) {
    return unit ? unit->gameObject().name() + " (Unit)" : "null";
}

// Switches input and visibility together, so an invisible pop-up can't catch touches. The bin
// doesn't use this, as it takes input only after its fade.
void SetGroup(engine::ui::CanvasGroup& g, bool on) {
    g.interactable = on;
    g.blocksRaycasts = on;
    g.alpha = on ? 1.f : 0.f;
}

} // namespace

// --- DestroyButtonUI -----------------------------------------------------------------------

void DestroyButtonUI::OnCreate() {
    Hide();
    UnitSpawnedChannel->Subscribe(this, &DestroyButtonUI::UnitSpawned);
    UnitSelectedChannel->Subscribe(this, &DestroyButtonUI::UnitSelected);
}

void DestroyButtonUI::OnDestroy() {
    UnitSpawnedChannel->Unsubscribe(this, &DestroyButtonUI::UnitSpawned);
    UnitSelectedChannel->Unsubscribe(this, &DestroyButtonUI::UnitSelected);
}

namespace {
// Null entries and inactive slots add nothing: with 12 slots of which 9 are active the result is
// 9, and a ninth unit makes the base full.
size_t UsableSlots(const PlayerBase& base) {
    size_t usable = 0;
    for (const Slot* slot : base.Slots)
        usable += slot && slot->IsActive;
    return usable;
}
} // namespace

void DestroyButtonUI::UnitSpawned(Unit*) {}

void DestroyButtonUI::UnitSelected(Unit* unit) {
    // Full means as many units as the grid has usable slots: an unusable slot takes no drop
    // and no buy, so counting it too would keep the bin away for good.
    if (unit && playerBase && playerBase->UnitList.size() >= UsableSlots(*playerBase)) {
        Show();
        selectedUnit = unit;
        return;
    }
    Hide();
    // selectedUnit still holds the unit from the previous selection here; it must be replaced only
    // after the event, or the pop-up would get the new selection, which is null on a release.
    if (isPointerInside) {
        UnitDestroyChannel->RaiseEvent(selectedUnit);
        isPointerInside = false;
    }
    selectedUnit = unit;
}

void DestroyButtonUI::Show() {
    SetEnabled(true);
    auto* tweens = engine::tween::TweenManager::Of(scene());
    if (!tweens)
        return;
    engine::ui::CanvasGroup* group = canvasGroup;
    engine::Transform* t = &transform();
    // Ends a fade still running from an earlier showing, so two tweens don't write the same alpha.
    tweens->Kill(&group->alpha);
    // The bin accepts input only once it is fully faded in, and the punch marks that moment.
    tweens->To(&group->alpha, 1.f, kFadeIn).SetLink(*group).OnComplete([group, t] {
        group->interactable = true;
        group->blocksRaycasts = true;
        engine::tween::PunchScale(*t, engine::Vec3(kPunch), kPunchSeconds, 10, 1.f);
    });
}

void DestroyButtonUI::Hide() {
    // A fade left running would raise the alpha again after it is set to zero, and its completion
    // would turn input back on.
    if (auto* tweens = engine::tween::TweenManager::Of(scene()))
        tweens->Kill(&canvasGroup->alpha);
    canvasGroup->alpha = 0.f;
    SetEnabled(false);
}

void DestroyButtonUI::OnPointerEnter(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnPointerEnter " + e.ToString());
    isPointerInside = true;
}

void DestroyButtonUI::OnPointerExit(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnPointerExit " + e.ToString());
    // The release over the bin also leaves it; the flag outlives the exit for a moment so
    // the selection's end in the same frame still finds the finger inside.
    Invoke("PointerExit", kExitGrace, [this] { isPointerInside = false; });
}

// Dropping on the bin only logs. The removal starts in UnitSelected, when the selection ends with
// the pointer inside.
void DestroyButtonUI::OnDrop(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnDrop " + e.ToString());
}
void DestroyButtonUI::OnPointerClick(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnPointerClick " + e.ToString());
}
void DestroyButtonUI::OnBeginDrag(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnBeginDrag " + e.ToString());
}
void DestroyButtonUI::OnEndDrag(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnEndDrag " + e.ToString());
}
void DestroyButtonUI::OnDrag(const engine::ui::PointerEventData& e) {
    engine::Log::Info("DestroyButtonUI.OnDrag " + e.ToString());
}

// --- DestroyUnitUI -------------------------------------------------------------------------

void DestroyUnitUI::OnCreate() {
    Hide();
    UnitDestroyChannel->Subscribe(this, &DestroyUnitUI::UnitDestroy);
}

void DestroyUnitUI::OnDestroy() {
    UnitDestroyChannel->Unsubscribe(this, &DestroyUnitUI::UnitDestroy);
}

void DestroyUnitUI::UnitDestroy(Unit* unit) {
    engine::Log::Info("DestroyUnitUI.UnitDestroy(Unit)" + UnitText(unit));
    // Without a unit or an identity the icon keeps its earlier picture.
    if (unit && unit->Identity)
        IconUnit->sprite = IconSprite(*this, unit->Identity->Icon);
    currentUnit = unit;
    Show();
}

void DestroyUnitUI::Show() {
    if (UIManager* ui = UIManager::Instance())
        ui->AnyPopUpVisible = true;
    SetGroup(*canvasGroup, true);
    // Grows from the zero scale that Hide leaves behind, over 0.8 seconds.
    engine::tween::ScaleTo(popUp->transform(), 1.f, kPopUpGrow);
}

void DestroyUnitUI::Hide() {
    if (UIManager* ui = UIManager::Instance())
        ui->AnyPopUpVisible = false;
    SetGroup(*canvasGroup, false);
    // The growth has to stop before the scale is reset, or it would enlarge the hidden pop-up
    // again.
    engine::tween::Kill(popUp->transform());
    popUp->transform().SetLocalScale(engine::Vec3(0.f));
}

void DestroyUnitUI::OnDeleteConfirmed() {
    Unit* unit = currentUnit;
    if (!unit)
        return;
    // A merge on the drop may already have taken the unit: a confirmation for a unit that
    // is no longer in the army is ignored (and the pop-up closes).
    const bool inArmy = unit->IsValid() && unit->gameObject().activeInHierarchy() &&
                        (!unit->CurrentSlot || unit->CurrentSlot->Unit() == unit);
    // The scene is reached through the unit, so this lookup too depends on the unit being valid.
    PlayerBase* base = unit->IsValid() ? unit->gameObject().scene().FindObjectOfType<PlayerBase>() : nullptr;
    const bool listed =
        base && std::find(base->UnitList.begin(), base->UnitList.end(), unit) != base->UnitList.end();
    // Both tests must pass: the unit is active and its slot, if it has one, still holds it, and
    // the base still lists it. A slot that has since gone to another unit fails the first test and
    // is left untouched.
    if (inArmy && listed) {
        // The slot is emptied first, so it no longer holds the unit when OnDead runs.
        if (unit->CurrentSlot)
            unit->CurrentSlot->SetUnit(nullptr);
        unit->OnDead();
    }
    currentUnit = nullptr;
    Hide();
}
