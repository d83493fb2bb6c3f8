/*
 * Keeps one stage instance matching the saved level and forwards fight and flag events to it.
 * Initialize replaces the instance when the level changes, then spawns its army; until it has run,
 * the other handlers find no base and do nothing.
 */
#include "army/EnemyController.h"

#include "army/EnemyBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "game/save/GameData.h"

namespace {
// The channels EnemyController listens to, each with its handler.
constexpr auto kListeners = Listen(&EnemyController::InitializeStateChannel, &EnemyController::Initialize,
                                   &EnemyController::FightStateChannel, &EnemyController::FightState,
                                   &EnemyController::FlagCapturedChannel, &EnemyController::OnFlagCaptured);
} // namespace

void EnemyController::OnCreate() {
    SubscribeAll(this, kListeners);
}

void EnemyController::OnDisable() {
    UnsubscribeAll(this, kListeners);
}

EnemyBase* EnemyController::StageFor(int level) const {
    if (Stages.empty())
        return nullptr;
    // Levels below 0 (the developer keys can get there) play the first stage.
    if (level < 0)
        level = 0;
    return size_t(level) < Stages.size() ? Stages[size_t(level)] : Stages.back();
}

void EnemyController::Initialize() {
    const int level = Velmo::Data::GameData::current->level;
    // Replaying a level keeps the instance and only respawns its army below.
    if (currentLevel != level) {
        if (EnemyBase* old = currentBase.get()) {
            // The units are spawned separately from the base object, so they are cleared while the
            // base still exists.
            old->Clear();
            scene().Destroy(old->gameObject());
        }
        currentBase.reset();
        EnemyBase* stage = StageFor(level);
        if (!stage)
            return;
        // Recorded only once a stage is found, so a failed lookup is tried again at the next
        // set-up.
        currentLevel = level;
        currentBase = &stage->Instantiate(scene(), transform().position());
    }
    if (EnemyBase* base = currentBase.get())
        base->Initialization();
}

void EnemyController::FightState(bool state) {
    if (EnemyBase* base = currentBase.get())
        base->Fight(state);
}

void EnemyController::OnFlagCaptured(Team team) {
    // The team is the one whose flag fell; the player's loss is not this side's concern.
    if (team == Team::Player)
        return;
    if (EnemyBase* base = currentBase.get())
        base->FlagCaptured();
}
