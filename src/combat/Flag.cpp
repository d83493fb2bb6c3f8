/*
 * Lowers a flag while contacts are reported during a fight, and settles the fight when it reaches
 * the ground. OnTriggerStay only sets IsDown; OnUpdate uses it up to move the holder, so the speed
 * does not depend on how many units stand inside. On capture the flag changes colours and rises
 * again, and Initialize makes it ready for the next fight.
 */
#include "combat/Flag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleEffect.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "game/GameManager.h"

namespace {
// The channels Flag listens to, each with its handler.
constexpr auto kListeners = Listen(&Flag::InitializeStateChannel, &Flag::Initialize);
} // namespace

namespace {

bool InFight() {
    // Without a game manager there is no fight, so contacts are ignored.
    const GameManager* gm = GameManager::Instance();
    return gm && gm->GameState() == GameState::Fight;
}

void Show(engine::GameObject* o, bool on) {
    if (o)
        o->SetActive(on);
}

} // namespace

void Flag::OnEnable() {
    SubscribeAll(this, kListeners);
}

void Flag::OnDisable() {
    UnsubscribeAll(this, kListeners);
    if (captureVFX && captureVFX->isPlaying())
        captureVFX->Stop();
}

float Flag::height() const {
    return FlagHolder ? FlagHolder->position().y : 0.f;
}

void Flag::Initialize() {
    IsDown = false;
    IsUp = false;
    IsCaptured = false;
    Show(EnemyFlag, team == Team::Enemy);
    Show(PlayerFlag, team == Team::Player);
    if (FlagHolder)
        FlagHolder->SetLocalPosition({0.f, FLAG_TOP_POSITION, 0.f});
}

void Flag::OnTriggerStay(engine::Collider&) {
    if (IsCaptured || !InFight())
        return;
    IsDown = true;
    if (captureVFX && !captureVFX->isPlaying())
        captureVFX->Play();
}

void Flag::OnUpdate() {
    if (!FlagHolder)
        return;
    const float dt = time().deltaTime();
    if (IsUp) {
        // With a downSpeed of 1, the 1.6 units take about 1.6 seconds down and 0.8 seconds up.
        FlagHolder->Translate({0.f, 2.f * downSpeed * dt, 0.f});
        if (FlagHolder->position().y >= FLAG_TOP_POSITION) {
            IsDown = false;
            IsUp = false;
        }
    } else if (IsDown) {
        FlagHolder->Translate({0.f, -downSpeed * dt, 0.f});
        if (FlagHolder->position().y <= 0.f) {
            ChangeFlag();
            IsUp = true;
            // Further contacts are ignored from here until Initialize clears this.
            IsCaptured = true;
        }
        // Needs a new contact to be set again. When the units leave, the flag stops at its present
        // height and does not climb back.
        IsDown = false;
    }
}

void Flag::ChangeFlag() {
    GameManager* gm = GameManager::Instance();
    // The contact may date from a fight that has ended since, so the state is checked again before
    // a result is declared.
    if (!gm || gm->GameState() != GameState::Fight)
        return;
    const bool enemyFlag = team == Team::Enemy;
    Show(EnemyFlag, !enemyFlag);
    Show(PlayerFlag, enemyFlag);
    // The fight is ended first, so listeners of the capture channel run after EndFight has
    // returned.
    gm->EndFight(enemyFlag ? GameState::Win : GameState::Lose);
    if (FlagCapturedChannel)
        FlagCapturedChannel->RaiseEvent(team);
}
