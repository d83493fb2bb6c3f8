/*
 * Runs the older tutorial manager and its steps, first as a sequence and then as two button steps
 * alone. A manager is filled in while its object is inactive and then activated; after that,
 * frames move it past completed steps, while raises of the level set-up channel enter the steps
 * that wait for it. The step index goes to the preferences, so progress is checked there as well
 * as on the manager.
 */
#include "tutorial/EarlierTutorial.h"

#include "TutorialScene.h"
#include "tutorial/TutorialButton.h"

namespace {

using namespace tutorialtest;

struct CountingStep : TutorialOLD {
    int entered = 0;
    void OnEnter() override {
        TutorialOLD::OnEnter();
        ++entered;
    }
};

class EarlierTutorialTest : public TutorialScene {
protected:
    // The object is inactive while the fields are set, so the manager already has its steps,
    // preferences and channel when SetActive(true) brings it to life.
    TutorialManagerOLD& AddOldManager(std::vector<TutorialOLD*> steps) {
        engine::GameObject& o = scene->CreateObject("TutorialManagerOLD");
        o.SetActive(false);
        auto& m = o.AddComponent<TutorialManagerOLD>();
        m.tutorialList = std::move(steps);
        m.preferences = prefs.get();
        m.InitializeStateChannel = &channels.InitializeStateChannel;
        o.SetActive(true);
        return m;
    }
    template <class T> T& OldStep(bool waitForInit) {
        T& s = scene->CreateObject("old").AddComponent<T>();
        s.SetEnabled(false);
        s.WaitForInit = waitForInit;
        return s;
    }
};

TEST_F(EarlierTutorialTest, WaitForInitStepsStartAtLevelSetUpsOthersAtOnce) {
    auto& first = OldStep<CountingStep>(false);
    auto& second = OldStep<CountingStep>(true);
    auto& third = OldStep<CountingStep>(false);
    auto& m = AddOldManager({&first, &second, &third});
    Frames(2);
    EXPECT_EQ(first.entered, 0) << "a first step without WaitForInit is never entered";
    // Completion is looked at in the frame whether or not the step was entered, so setting the
    // flag by hand is enough to move on.
    first.IsCompleted = true;
    Frame();
    EXPECT_EQ(m.currentTutorial, &second);
    EXPECT_EQ(second.entered, 0) << "it waits for the next level set-up";
    EXPECT_EQ(StoredIndex(), 1);
    for (int i = 0; i < 3; ++i) {
        channels.InitializeStateChannel.RaiseEvent();
        Frame();
    }
    EXPECT_EQ(second.entered, 3) << "entered anew at every set-up while current";
    second.IsCompleted = true;
    Frame(); // left in the frame; the next one has no WaitForInit and is entered at once
    EXPECT_EQ(m.currentTutorial, &third);
    EXPECT_EQ(third.entered, 1);
    third.IsCompleted = true;
    Frames(2);
    EXPECT_EQ(StoredIndex(), 3);
    EXPECT_FALSE(m.gameObject().activeSelf());
    // No expectation follows: the raise only has to pass without touching a step that has ended.
    channels.InitializeStateChannel.RaiseEvent(); // nothing current, nothing subscribed
}

TEST_F(EarlierTutorialTest, ButtonPulsesHideTheOthersUntilPressed) {
    engine::GameObject& tank = scene->CreateObject("Tank");
    engine::GameObject& fight = scene->CreateObject("Fight");
    engine::GameObject& drone = scene->CreateObject("Drone");
    FunctionButton tankPress, fightPress;
    auto& buy = OldStep<BuyTankTutorial>(false);
    buy.TankButton = &tank;
    buy.FightButton = &fight;
    buy.DroneButton = &drone;
    buy.TankButtonPress = &tankPress;
    auto& go = OldStep<FightTutorial>(false);
    go.FightButton = &fight;
    go.TankButton = &tank;
    go.DroneButton = &drone;
    go.FightButtonPress = &fightPress;
    // No manager runs in this test, so OnEnter and OnExit are called by hand and the flag changes
    // only through the presses.
    buy.OnEnter(); // as a current first step entered at a set-up would be
    EXPECT_FALSE(drone.activeSelf());
    EXPECT_FALSE(fight.activeSelf());
    Seconds(0.7f);
    EXPECT_NEAR(tank.transform().localScale().x, 1.1f, 0.01f);
    fightPress.Press();
    EXPECT_FALSE(buy.IsCompleted);
    tankPress.Press();
    EXPECT_TRUE(buy.IsCompleted);
    buy.OnExit();
    EXPECT_TRUE(drone.activeSelf() && fight.activeSelf() && tank.activeSelf());
    EXPECT_EQ(tank.transform().localScale().x, 1.f);
    // The flag was true before OnExit, so finding it false after this press also shows that
    // leaving clears it.
    tankPress.Press();
    EXPECT_FALSE(buy.IsCompleted) << "a left step hears no more presses";
    go.OnEnter();
    EXPECT_FALSE(tank.activeSelf());
    fightPress.Press();
    EXPECT_TRUE(go.IsCompleted);
    go.OnExit();
    EXPECT_TRUE(tank.activeSelf());
}

} // namespace
