#include "army/PlayerController.h"

#include "army/AttackCircle.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "army/TouchController.h"
#include "army/UnitDataSO.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "game/GameManager.h"
#include "presentation/VFXManager.h"

namespace {
// The channels PlayerController listens to, each with its handler.
constexpr auto kListeners = Listen(&PlayerController::InitializeStateChannel, &PlayerController::Initialize,
                                   &PlayerController::FightStateChannel, &PlayerController::FightState,
                                   &PlayerController::FlagCapturedChannel, &PlayerController::OnFlagCapture);
} // namespace

void PlayerController::OnCreate() {
    Camera();
    SubscribeAll(this, kListeners);
}

void PlayerController::OnDisable() {
    UnsubscribeAll(this, kListeners);
}

engine::Camera* PlayerController::Camera() {
    // The scene may add its camera after the army; look again until there is one.
    if (!cam) {
        if (auto* game = scene().FindObjectOfType<GameManager>(true))
            cam = game->MainCamera;
        if (cam)
            maxDistance = cam->farClipPlane;
    }
    return cam;
}

void PlayerController::OnUpdate() {
    if (hooks.uiVisible && hooks.uiVisible())
        return;
    if (IsIdle) {
        CheckTouch();
        return;
    }
    if (!IsUnitSelected && TouchController::Instance()->IsTouch())
        CameraRotate();
}

void PlayerController::CheckTouch() {
    TouchController* touch = TouchController::Instance();
    if (touch->IsTouchEnd())
        TouchEnd();
    else if (touch->IsTouchBegan())
        TouchBegan();
    else if (touch->IsTouch())
        Touching();
}

void PlayerController::CameraRotate() {
    if (hooks.cameraRotate)
        hooks.cameraRotate(TouchController::Instance()->DeltaPosition().x);
}

void PlayerController::GetSlotInfo(engine::Vec3 touchPosition, Slot*& slot) {
    slot = nullptr;
    engine::Camera* c = Camera();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Find(scene());
    if (!c || !world)
        return;
    if (auto hit = world->Raycast(c->ScreenPointToRay(touchPosition), maxDistance, slotLayer))
        slot = hit->gameObject->GetComponent<Slot>();
}

void PlayerController::GetTouchInfo3(engine::Vec3 touchPosition, Slot*& slot, engine::Vec3& ground) {
    slot = nullptr;
    engine::Camera* c = Camera();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Find(scene());
    std::optional<engine::RaycastHit> hit;
    if (c && world)
        hit = world->Raycast(c->ScreenPointToRay(touchPosition), maxDistance, groundLayer);
    if (!hit) {
        engine::Log::Info("Ground veya slot d??? bir yer!!!");
        return;
    }
    slot = hit->gameObject->GetComponent<Slot>();
    ground = {hit->point.x, 0.f, hit->point.z};
}

void PlayerController::TouchBegan() {
    // A drag whose touch was cancelled (the system took the finger) never saw its end: its
    // unit goes back to its slot before the new touch picks anything up, or it would be left
    // hovering off the grid.
    if (IsUnitSelected) {
        if (firstSlot)
            selectedUnit->SetPosition(firstSlot->transform().position());
        ResetSelection();
    }
    GetSlotInfo(TouchController::Instance()->Position(), firstSlot);
    if (!firstSlot || firstSlot->IsEmpty()) {
        firstSlot = nullptr;
        IsUnitSelected = false;
        return;
    }
    selectedUnit = firstSlot->Unit();
    selectedUnit->OnSelect();
    lastSlot = endSlot = firstSlot;
    IsUnitSelected = true;
    if (UnitSelectedChannel)
        UnitSelectedChannel->RaiseEvent(selectedUnit);
    if (circle)
        circle->Show(selectedUnit->Identity->Data->attackRange, selectedUnit->transform().position());
}

void PlayerController::Touching() {
    if (!IsUnitSelected)
        return;
    Slot* slot = nullptr;
    GetTouchInfo3(TouchController::Instance()->Position(), slot, groundPos);
    selectedUnit->SetPosition(groundPos + engine::Vec3(0.f, 1.f, 0.f));
    if (circle)
        circle->transform().SetPosition(groundPos);
    if (slot)
        lastSlot = slot;
}

void PlayerController::TouchEnd() {
    if (!IsUnitSelected)
        return;
    // The finger's position of its last frame down.
    GetSlotInfo(TouchController::Instance()->Position(), endSlot);
    if (!endSlot)
        endSlot = lastSlot;
    Slot* target = endSlot;
    Unit* held = selectedUnit;
    if (target && target->IsEmpty()) {
        // Move.
        if (firstSlot)
            firstSlot->SetUnit(nullptr);
        target->SetUnit(held);
        held->SetPosition(target->transform().position());
    } else if (target && target->Unit() != held && target->Unit()->ID() == held->ID() &&
               held->Identity->NextUnitPf) {
        // Merge: both leave, and the next level stands in the target slot. The unlock (if
        // the level is new) is announced before the new unit exists.
        Unit* other = target->Unit();
        playerBase->RemoveUnit(held);
        playerBase->RemoveUnit(other);
        if (firstSlot)
            firstSlot->SetUnit(nullptr);
        if (VFXManager* vfx = VFXManager::Instance())
            vfx->Circle(target->transform().position());
        Unit* next = UnitDatabase::Instance()->GetNextUnitReference(held);
        playerBase->SpawnUnitToSlot(next, target->slotID);
    } else if (target && firstSlot) {
        // Swap: another entry, a top-level pair, or the held unit's own slot.
        Unit* other = target->Unit();
        firstSlot->SetUnit(other);
        other->SetPosition(firstSlot->transform().position());
        target->SetUnit(held);
        held->SetPosition(target->transform().position());
    }
    ResetSelection();
}

void PlayerController::ResetSelection() {
    const bool wasHeld = IsUnitSelected;
    firstSlot = nullptr;
    lastSlot = nullptr;
    if (circle)
        circle->Hide();
    selectedUnit = nullptr;
    IsUnitSelected = false;
    if (wasHeld && UnitSelectedChannel)
        UnitSelectedChannel->RaiseEvent(nullptr);
}

void PlayerController::Initialize() {
    // A drag cut short by a set-up (the developer level keys) is forgotten: its unit goes
    // back to the pool with the rest of the army.
    firstSlot = lastSlot = endSlot = nullptr;
    selectedUnit = nullptr;
    IsUnitSelected = false;
    if (circle)
        circle->Hide();
    if (playerBase)
        playerBase->Initialization();
    IsIdle = true;
    if (UnitSelectedChannel)
        UnitSelectedChannel->RaiseEvent(nullptr);
}

void PlayerController::FightState(bool state) {
    if (IsUnitSelected)
        TouchEnd();
    if (playerBase)
        playerBase->Fight(state);
    IsIdle = false;
}

void PlayerController::OnFlagCapture(Team team) {
    if (team == Team::Player && playerBase)
        playerBase->FlagCaptured();
}
