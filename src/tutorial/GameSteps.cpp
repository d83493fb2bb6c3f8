/*
 * Implements three tutorial steps tied to game events: a first fight, the panel after a first
 * loss, and a first merge. Each wraps its own work around the base OnEnter and OnExit; the fight
 * and loss steps subscribe on entry and unsubscribe on exit. The fight and merge steps hide the
 * finger through its channel, and the merge step polls touches to choose between finishing and
 * repeating the hint.
 */
#include "tutorial/GameSteps.h"

#include "army/PlayerBase.h"
#include "army/TouchController.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"

namespace {
void SetAll(const std::vector<engine::GameObject*>& objects, bool active) {
    for (engine::GameObject* o : objects)
        if (o)
            o->SetActive(active);
}
// The merge that the step waits for makes the first level-2 tank.
constexpr int kMergedTankLevel = 2;
constexpr float kLineDelay = 1.f;
} // namespace

// --- FirstFightTutorial ------------------------------------------------------------------------

// Either outcome ends the first fight.
constexpr auto kFightListeners =
    Listen(&FirstFightTutorial::OnLoseStateChannel, &FirstFightTutorial::FightEnd,
           &FirstFightTutorial::OnWinStateChannel, &FirstFightTutorial::FightEnd);
constexpr auto kFirstLoseListeners =
    Listen(&FirstLoseTutorial::FirstLoseNextButton, &FirstLoseTutorial::OnNextButtonClick);

void FirstFightTutorial::OnEnter() {
    ButtonClickTutorial::OnEnter();
    SubscribeAll(this, kFightListeners);
}

// A press hides the finger and stops the step's routines but does not set IsCompleted, so the
// fight listeners stay subscribed while the fight runs.
void FirstFightTutorial::OnButtonClick() {
    engine::Log::Info("FirstFightTutorial.OnButtonClick()");
    FingerStateEventChannel->RaiseEvent(false);
    StopAllRoutines();
}

void FirstFightTutorial::OnExit() {
    UnsubscribeAll(this, kFightListeners);
    ButtonClickTutorial::OnExit();
}

// --- FirstLoseTutorial -------------------------------------------------------------------------

void FirstLoseTutorial::OnEnter() {
    Tutorial::OnEnter();
    // Subscribed before the panel opens, so that a press on its next button finds the listener in
    // place.
    SubscribeAll(this, kFirstLoseListeners);
    ShowFirstLosePanel();
}

void FirstLoseTutorial::ShowFirstLosePanel() {
    engine::Log::Info("FirstLoseTutorial.ShowFirstLosePanel()");
    if (loseUI)
        loseUI(true);
}

// Both managers and loseUI are optional: a missing one skips only its own part, and the step still
// completes.
void FirstLoseTutorial::OnNextButtonClick() {
    if (EconomyManager* economy = EconomyManager::Instance())
        economy->AddCoin(kBonusCoins);
    if (GameManager* game = GameManager::Instance())
        game->GameStateChange(GameState::InitLevel);
    IsCompleted = true;
    if (loseUI)
        loseUI(false);
}

void FirstLoseTutorial::OnExit() {
    Tutorial::OnExit();
    UnsubscribeAll(this, kFirstLoseListeners);
}

// --- MergeTutorial -----------------------------------------------------------------------------

void MergeTutorial::OnEnter() {
    Tutorial::OnEnter();
    DrawLineStart();
    SetAll(HideButtons, false);
}

void MergeTutorial::DrawLineStart() {
    // Units and camera are looked up when the delay ends, not when it starts, because units may
    // merge or move within that second; with fewer than two units no line is drawn.
    StartRoutine(Utils::DelayedAction(kLineDelay, [this] {
        const engine::Camera* camera = cam ? cam : engine::Camera::main(scene());
        if (!playerBase || !camera || !DrawLineEventChannel || playerBase->UnitList.size() < 2)
            return;
        auto screenPoint = [camera](const Unit* u) {
            const engine::Transform& t = u->targetPoint ? *u->targetPoint : u->transform();
            return camera->WorldToScreenPoint(t.position());
        };
        // Depth in z decides the direction: with depths 8 and 12 the line starts at the second
        // unit, and with equal depths it starts at the first.
        const engine::Vec3 first = screenPoint(playerBase->UnitList[0]);
        const engine::Vec3 second = screenPoint(playerBase->UnitList[1]);
        // Always from the unit farther from the camera to the nearer one.
        if (first.z < second.z)
            DrawLineEventChannel->RaiseEvent(second, first);
        else
            DrawLineEventChannel->RaiseEvent(first, second);
    }));
}

void MergeTutorial::OnUpdate() {
    TouchController* t = touch ? touch : TouchController::Instance();
    if (!t)
        return;
    if (t->IsTouchEnd()) {
        const auto& record = Velmo::Data::GameData::current;
        // The saved record decides, not the number of units: at 1 the hint is queued again, at 2
        // the step ends.
        if (record && record->MaxUnLockedTankLevel == kMergedTankLevel) {
            IsCompleted = true;
            FingerStateEventChannel->RaiseEvent(false);
        } else {
            DrawLineStart();
        }
    } else if (t->IsTouch()) {
        // The finger hides while the player drags.
        FingerStateEventChannel->RaiseEvent(false);
    }
}

void MergeTutorial::OnExit() {
    SetAll(HideButtons, true);
    FingerStateEventChannel->RaiseEvent(false);
    // Drops a hint still waiting out its delay, which would otherwise bring the finger back after
    // the step has ended.
    StopAllRoutines();
    Tutorial::OnExit();
}
