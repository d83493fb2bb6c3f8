#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/Team.h"

#include <vector>

class EnemyBase;
class BoolEventChannelSO;
class VoidEventChannelSO;
class TeamEventChannelSO;

// Picks the stage of the current level, keeps one instance of it in the scene and passes
// set-up, fight start and end, and the fall of the enemy flag on to it. Past the last stage
// the last one is fought again.
class EnemyController : public engine::Component {
public:
    // Stage templates in level order (entry i at level i); at least one.
    std::vector<EnemyBase*> Stages;
    // The stage instance in the scene.
    engine::Ref<EnemyBase> currentBase;
    // The level currentBase was made for; -1: none yet.
    int currentLevel = -1;
    BoolEventChannelSO* FightStateChannel = nullptr;
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    TeamEventChannelSO* FlagCapturedChannel = nullptr;

    void Initialize();
    void FightState(bool state);
    void OnFlagCaptured(Team team);

    // The template fought at `level`.
    EnemyBase* StageFor(int level) const;

protected:
    void OnCreate() override;
    void OnDisable() override;
};
