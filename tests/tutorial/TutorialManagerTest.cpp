/*
 * Runs TutorialManager over probe steps on a bare scene and checks which step it enters, when it
 * leaves and what it stores under the TutorialIndex key. Probes write a line to a shared log on
 * entering and on leaving, so one comparison of the log proves both the order of the steps and the
 * moment of storing. A probe stays current until the test sets its IsCompleted, and the next
 * Frame() acts on that. Steps are made first and then handed to AddManager, since the manager gets
 * its list before it wakes.
 */
#include "TutorialScene.h"
#include "tutorial/GenericSteps.h"

namespace {

using namespace tutorialtest;

// Notes each enter and leave with the frame and the index stored at that moment.
struct ProbeStep : Tutorial {
    std::vector<std::string>* log = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    void Note(const char* what) {
        log->push_back(stepName + " " + what + " f" + std::to_string(time().frameCount()) + " stored " +
                       std::to_string(prefs->GetInt("TutorialIndex", -1)));
    }
    void OnEnter() override {
        Tutorial::OnEnter();
        Note("enter");
    }
    // Noted before the base class leaves. The index still has its old value here, because the
    // manager stores the new one after the exit and before the next enter.
    void OnExit() override {
        Note("exit");
        Tutorial::OnExit();
    }
};

class TutorialManagerTest : public TutorialScene {
protected:
    std::vector<std::string> log;
    // Note() uses log and prefs without a check, so both are set before the step can run.
    ProbeStep& Probe(const std::string& name) {
        ProbeStep& p = AddStep<ProbeStep>(name);
        p.log = &log;
        p.prefs = prefs.get();
        return p;
    }
};

TEST_F(TutorialManagerTest, RunsTheStepsInOrderAndStoresEachFinishedOneBeforeTheNextBegins) {
    ProbeStep& a = Probe("a");
    SetObjectState& between = AddStep<SetObjectState>("between");
    engine::GameObject& target = scene->CreateObject("target");
    between.Target = {&target};
    between.SetState = false;
    ProbeStep& b = Probe("b");
    AddManager({&a, &between, &b});
    EXPECT_EQ(manager->currentTutorial, &a);
    EXPECT_TRUE(log.empty()) << "entered before the first frame, not at creation";
    Frame();
    EXPECT_EQ(log, std::vector<std::string>{"a enter f0 stored -1"}) << "step 0 runs from the first frame";
    EXPECT_TRUE(a.enabled());
    Frames(3);
    EXPECT_EQ(log.size(), 1u) << "nothing moves before the step completes";
    a.IsCompleted = true;
    Frame(); // a leaves, the object step enters and sets its targets
    EXPECT_FALSE(target.activeSelf());
    EXPECT_EQ(manager->currentTutorial, &between);
    EXPECT_EQ(StoredIndex(), 1);
    Frame(); // the object step costs exactly this one frame
    EXPECT_EQ(manager->currentTutorial, &b);
    // Frame 0 enters a, frames 1 to 3 change nothing, frame 4 leaves a and frame 5 enters b. At
    // b's enter the store already holds 2, the object step having been finished and counted as
    // well.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter f0 stored -1", "a exit f4 stored -1",
                                             "b enter f5 stored 2"}));
    EXPECT_FALSE(a.enabled());
    EXPECT_FALSE(a.IsCompleted);
    b.IsCompleted = true;
    Frame();
    EXPECT_EQ(manager->currentTutorial, nullptr);
    EXPECT_EQ(StoredIndex(), 3);
    EXPECT_TRUE(manager->gameObject().activeSelf());
    Frame();
    EXPECT_FALSE(manager->gameObject().activeSelf()) << "done: off for the rest of the run";
}

TEST_F(TutorialManagerTest, ResumesAtTheStoredStepAndAStoredEndRunsNothing) {
    struct Case {
        int stored;
        int current; // -1: none
    };
    // With two steps, a stored 2 is just past the end and 7 far past it, and both run nothing; -3
    // is taken as step 0.
    for (const Case c : {Case{1, 1}, Case{2, -1}, Case{7, -1}, Case{-3, 0}}) {
        SCOPED_TRACE(c.stored);
        log.clear();
        NewScene();
        prefs->SetInt("TutorialIndex", c.stored);
        ProbeStep& a = Probe("a");
        ProbeStep& b = Probe("b");
        AddManager({&a, &b});
        Frame();
        const Tutorial* expected = c.current < 0 ? nullptr : c.current == 0 ? static_cast<Tutorial*>(&a) : &b;
        EXPECT_EQ(manager->currentTutorial, expected);
        if (expected)
            EXPECT_EQ(log.size(), 1u);
        else
            EXPECT_TRUE(log.empty());
        Frame();
        EXPECT_EQ(manager->gameObject().activeSelf(), expected != nullptr);
    }
}

TEST_F(TutorialManagerTest, AStepLeftUnfinishedStartsAgainInTheNextRun) {
    ProbeStep& a = Probe("a");
    ProbeStep& b = Probe("b");
    AddManager({&a, &b});
    Frame();
    a.IsCompleted = true;
    Frame();
    scene->SendPause(true); // the way out: the index reaches the file
    // A new run reading the same file.
    prefs = std::make_unique<engine::PreferenceStore>(dir / "prefs.json");
    log.clear();
    NewScene();
    ProbeStep& a2 = Probe("a");
    ProbeStep& b2 = Probe("b");
    AddManager({&a2, &b2});
    Frame();
    EXPECT_EQ(manager->currentTutorial, &b2);
    // The new log has no line for a: the finished step is not entered again on the way to b.
    EXPECT_EQ(log, std::vector<std::string>{"b enter f0 stored 1"});
}

} // namespace
