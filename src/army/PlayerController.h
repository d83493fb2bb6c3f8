#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "foundation/Team.h"

#include <cstdint>
#include <functional>

namespace engine {
class Camera;
}
class AttackCircle;
class BoolEventChannelSO;
class PlayerBase;
class Slot;
class TeamEventChannelSO;
class Unit;
class UnitEventChannelSO;
class VoidEventChannelSO;

// One finger arranges the army between set-up and fight: pick a unit up from its slot,
// drag it over the ground, release it to move it to a free slot, merge it with a unit of the
// same entry, or swap it with the occupant. During the fight the same finger turns the
// camera.
class PlayerController : public engine::Component {
public:
    // Layers of the slot colliders (the drop ray).
    std::uint32_t slotLayer = 0;
    // Set by the designers; nothing reads it.
    std::uint32_t unitLayer = 0;
    PlayerBase* playerBase = nullptr;
    BoolEventChannelSO* FightStateChannel = nullptr;
    UnitEventChannelSO* UnitSelectedChannel = nullptr;
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    TeamEventChannelSO* FlagCapturedChannel = nullptr;
    // Taken from GameManager::MainCamera when not set.
    engine::Camera* cam = nullptr;
    // Length of every touch ray; the camera's far clipping distance.
    float maxDistance = 1000.f;
    // From level set-up until the fight: touches move units; otherwise they turn the camera.
    bool IsIdle = false;
    AttackCircle* circle = nullptr;
    Slot* firstSlot = nullptr;
    Slot* lastSlot = nullptr;
    Slot* endSlot = nullptr;
    Unit* selectedUnit = nullptr;
    bool IsUnitSelected = false;
    // The last ground point under the finger, y = 0.
    engine::Vec3 groundPos{0.f};
    // Layers of the ground and the slots (the drag ray).
    std::uint32_t groundLayer = 0;

    // Calls into parts that live elsewhere in the scene; each may be left empty.
    struct Hooks {
        // A panel or pop-up covers the battlefield (UIManager::IsVisible): touches do nothing.
        std::function<bool()> uiVisible;
        // The camera's turn by a horizontal drag of `delta` pixels (CameraController::Rotate).
        std::function<void(float delta)> cameraRotate;
    };
    Hooks hooks;

    void Initialize();
    void FightState(bool state);
    void OnFlagCapture(Team team);

    void TouchBegan();
    void Touching();
    void TouchEnd();
    void CheckTouch();
    void CameraRotate();
    // The slot under the screen point, or null.
    void GetSlotInfo(engine::Vec3 touchPosition, Slot*& slot);
    // The ground point (and the slot, if any) under the screen point; a miss leaves
    // groundPos as it was.
    void GetTouchInfo3(engine::Vec3 touchPosition, Slot*& slot, engine::Vec3& groundPos);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    engine::Camera* Camera();
    void ResetSelection();
};
