#pragma once

#include "engine/core/Component.h"
#include "foundation/Team.h"

namespace engine {
class GameObject;
class ParticleEffect;
class Transform;
} // namespace engine
class VoidEventChannelSO;
class TeamEventChannelSO;

// One side's flag. During a fight, opposing units inside its trigger pull it down; at height
// 0 it is captured: the cloth takes the capturer's colours, the fight ends (a win for the
// enemy flag, a loss for the player's) and the side that lost its flag is announced.
// The flag's root stands at world height 0 (the reset sets a local height, tests read world
// heights).
class Flag : public engine::Component {
public:
    static constexpr float FLAG_TOP_POSITION = 1.6f;

    VoidEventChannelSO* InitializeStateChannel = nullptr;
    TeamEventChannelSO* FlagCapturedChannel = nullptr;
    // World units per second down; up runs at twice this.
    float downSpeed = 1.f;
    Team team = Team::Enemy;
    engine::Transform* FlagHolder = nullptr;
    engine::GameObject* EnemyFlag = nullptr;
    engine::GameObject* PlayerFlag = nullptr;
    engine::ParticleEffect* captureVFX = nullptr;
    // A capturing contact was reported since the last frame.
    bool IsDown = false;
    bool IsUp = false;
    bool IsCaptured = false;

    void Initialize();
    float height() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void ChangeFlag();
};
