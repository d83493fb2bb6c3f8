/*
 * Runs three kinds of tutorial step between OnEnter and OnExit: one waits for a button press, one
 * for a channel's event, and one switches objects and is done at once. Each reports back by
 * setting IsCompleted, which TutorialManager reads in its update before it calls OnExit and enters
 * the next step.
 */
#include "tutorial/GenericSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "foundation/Utils.h"
#include "tutorial/TutorialButton.h"

namespace {
void SetAll(const std::vector<engine::GameObject*>& objects, bool active) {
    for (engine::GameObject* o : objects)
        if (o)
            o->SetActive(active);
}
} // namespace

void ButtonClickTutorial::OnEnter() {
    Tutorial::OnEnter();
    StartRoutine(Utils::DelayedAction(showDelay, [this] {
        if (TapTapEventChannel && targetButton)
            TapTapEventChannel->RaiseEvent(targetButton->position(), backgroundDim);
    }));
    // A step entered twice keeps its first listener; a second one would call OnButtonClick twice
    // for one press.
    if (targetButton && !m_listenerAdded) {
        m_listenerAdded = true;
        targetButton->AddListener([this, self = id()] {
            // Exists is asked first because m_listening is read through this, which dangles once
            // the step is destroyed.
            if (self.Exists() && m_listening)
                OnButtonClick();
        });
    }
    m_listening = true;
    SetAll(HideButtons, false);
}

void ButtonClickTutorial::OnButtonClick() {
    engine::Log::Info("ButtonClickTutorial.OnButtonCLick()");
    IsCompleted = true;
}

void ButtonClickTutorial::OnExit() {
    SetAll(HideButtons, true);
    FingerStateEventChannel->RaiseEvent(false);
    m_listening = false;
    // A finger tap still waiting for its delay never comes.
    StopAllRoutines();
    Tutorial::OnExit();
}

constexpr auto kWaitListeners =
    Listen(&WaitForStateTutorial::StateEventChannel, &WaitForStateTutorial::Complete);

void WaitForStateTutorial::OnEnter() {
    Tutorial::OnEnter();
    SubscribeAll(this, kWaitListeners);
}

void WaitForStateTutorial::OnExit() {
    Tutorial::OnExit();
    UnsubscribeAll(this, kWaitListeners);
}

void SetObjectState::OnEnter() {
    // Neither clears IsCompleted first nor enables itself.
    SetAll(Target, SetState);
    // The base OnExit clears this again when the sequencer leaves the step.
    IsCompleted = true;
}
