/*
 * Runs single tutorial steps under the manager and checks what each shows, hides and waits for.
 * Presses and channel raises stand for the player and the game, and a recorder in place of the
 * finger keeps the taps and hide requests it receives. A step may complete at once on a press, but
 * the manager leaves it in a later frame, so tests run a frame before checking clean-up.
 */
#include "TutorialScene.h"
#include "tutorial/GameSteps.h"
#include "tutorial/GenericSteps.h"
#include "tutorial/TutorialButton.h"

namespace {

using namespace tutorialtest;

class StepsTest : public TutorialScene {
protected:
    FunctionButton button;
    engine::GameObject* hidden = nullptr;

    // Shared by the step types that point at a button: the tap position comes from the button's
    // where function, and the object in HideButtons is kept in hidden so a test can see it vanish
    // and return.
    template <class T> T& ButtonStep(float showDelay = 2.f, bool dim = false) {
        T& step = AddStep<T>("press");
        button.where = [] { return engine::Vec3(120.f, 340.f, 0.f); };
        step.targetButton = &button;
        hidden = &scene->CreateObject("BuyDrone");
        step.HideButtons = {hidden};
        step.TapTapEventChannel = &channels.TapTapEventChannel;
        step.FingerStateEventChannel = &channels.FingerStateEventChannel;
        step.showDelay = showDelay;
        step.backgroundDim = dim;
        return step;
    }
};

TEST_F(StepsTest, ButtonClickPointsAfterItsDelayAndCompletesOnThePress) {
    auto& step = ButtonStep<ButtonClickTutorial>(2.f, true);
    AddManager({&step});
    Frame();
    EXPECT_FALSE(hidden->activeSelf());
    // Stops short of the 2 s delay; the next 0.2 s crosses it, so the tap must appear between the
    // two checks.
    Seconds(1.9f);
    EXPECT_TRUE(finger.taps.empty());
    Seconds(0.2f);
    ASSERT_EQ(finger.taps.size(), 1u);
    EXPECT_EQ(finger.taps[0].position, engine::Vec3(120.f, 340.f, 0.f));
    EXPECT_TRUE(finger.taps[0].dim);
    button.Press();
    EXPECT_TRUE(step.IsCompleted);
    Frame();
    EXPECT_TRUE(hidden->activeSelf()) << "shown again on leaving";
    EXPECT_EQ(finger.states, std::vector<bool>{false}) << "the finger goes with the step";
    EXPECT_EQ(StoredIndex(), 1);
}

TEST_F(StepsTest, APressBeforeTheDelayCompletesWithoutTheFingerAndALeftStepIgnoresPresses) {
    auto& step = ButtonStep<ButtonClickTutorial>(2.f);
    auto& wait = AddStep<WaitForStateTutorial>("wait");
    wait.StateEventChannel = &channels.IdleStateChannel;
    AddManager({&step, &wait});
    Frame();
    button.Press();
    Frame();
    EXPECT_EQ(manager->currentTutorial, &wait);
    // Longer than the 2 s delay, so a tap still scheduled by the first step would have been
    // recorded by now.
    Seconds(3.f);
    EXPECT_TRUE(finger.taps.empty()) << "the waiting tap was cancelled with the step";
    button.Press();
    EXPECT_FALSE(step.IsCompleted);
    EXPECT_FALSE(wait.IsCompleted);
    channels.IdleStateChannel.RaiseEvent();
    EXPECT_TRUE(wait.IsCompleted);
    Frame();
    EXPECT_EQ(channels.IdleStateChannel.ListenerCount(), 0u) << "unsubscribed on leaving";
}

TEST_F(StepsTest, FirstFightHidesTheFingerOnThePressAndCompletesWhenTheFightEnds) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        NewScene();
        // The first pass stores its progress, which would otherwise carry over and leave the
        // second pass without its only step.
        prefs->DeleteAll(); // a fresh player each time
        finger.states.clear();
        auto& step = ButtonStep<FirstFightTutorial>(0.5f);
        step.OnWinStateChannel = &channels.OnWinStateChannel;
        step.OnLoseStateChannel = &channels.OnLoseStateChannel;
        AddManager({&step});
        Seconds(1.f);
        ASSERT_EQ(finger.taps.size() > 0, true);
        button.Press();
        EXPECT_EQ(finger.states, std::vector<bool>{false});
        // Nothing but a win or lose event may end this step, so time passes here to show that it
        // stays current during the fight.
        Seconds(2.f);
        EXPECT_EQ(manager->currentTutorial, &step) << "the press alone does not complete it";
        (win ? channels.OnWinStateChannel : channels.OnLoseStateChannel).RaiseEvent();
        Frame();
        EXPECT_EQ(manager->currentTutorial, nullptr);
        EXPECT_EQ(channels.OnWinStateChannel.ListenerCount(), 0u);
        EXPECT_EQ(channels.OnLoseStateChannel.ListenerCount(), 0u);
        // The recorder is kept between passes; without this, the tap check in the second pass
        // could be met by taps from the first.
        finger.taps.clear();
    }
}

} // namespace
