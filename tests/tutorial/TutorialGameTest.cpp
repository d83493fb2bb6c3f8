// The tutorial of data/tutorial.json on the whole game scene, from a fresh save, pressed the
// way play --script presses: buy, merge, fight, claim, and a restart in the middle.
#include "app/GameScene.h"
#include "army/PlayerBase.h"
#include "combat/Unit.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Team.h"
#include "game/EconomyManager.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"
#include "tutorial/EarlierTutorial.h"
#include "tutorial/FingerController.h"
#include "tutorial/GameSteps.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialButtonBoard.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Velmo::Data::GameData;

// The merge hint's lines (from, to) drawn while it lives.
struct LineRecorder {
    explicit LineRecorder(V3V3EventChannelSO& channel) : channel(channel) {
        channel.Subscribe(this, &LineRecorder::On);
    }
    ~LineRecorder() { channel.Unsubscribe(this, &LineRecorder::On); }
    LineRecorder(const LineRecorder&) = delete;
    LineRecorder& operator=(const LineRecorder&) = delete;
    void On(engine::Vec3 from, engine::Vec3 to) { lines.emplace_back(from, to); }

    V3V3EventChannelSO& channel;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> lines;
};

class TutorialGameTest : public scenetest::GameSceneFixture {
protected:
    std::unique_ptr<PlayDriver> driver;

    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::Random::Seed(3);
        Start();
    }
    void TearDown() override {
        Stop();
        GameSceneFixture::TearDown();
    }
    // A run of the game: the scene from the files in `dir`.
    void Start() {
        GameData::current.reset();
        BuildWith(WithTutorial());
        ASSERT_TRUE(world);
        driver = std::make_unique<PlayDriver>(*world);
        driver->Frame();
    }
    // The end of a run: pause, then the scene goes (its save points).
    void Stop() {
        driver.reset();
        if (world)
            world->scene->SendPause(true);
        world.reset();
        prefs.reset();
    }
    std::string Step() const {
        const Tutorial* t = world->tutorial.manager->currentTutorial;
        return t ? t->stepName : "none";
    }
    int Index() const { return world->tutorial.manager->tutorialIndex(); }
    const FingerController& finger() const { return *world->tutorial.finger; }
    bool Showing(std::string_view b) const { return world->tutorial.buttons->Showing(b); }
    // The screens' button of that name (the showing one of several).
    engine::ui::Button& Widget(std::string_view name) const {
        engine::ui::Button* any = nullptr;
        for (engine::ui::Button* b : world->scene->FindObjectsOfType<engine::ui::Button>(true))
            if (b->gameObject().name() == name) {
                if (b->gameObject().activeInHierarchy())
                    return *b;
                any = b;
            }
        EXPECT_NE(any, nullptr) << name;
        return *any;
    }
    engine::Vec2 Centre(std::string_view name) const {
        const engine::ui::UiNode* node =
            engine::ui::EventSystem::For(*world->scene).NodeOf(Widget(name).gameObject());
        EXPECT_NE(node, nullptr) << name;
        return node ? node->Center() : engine::Vec2(-1.f);
    }
};

TEST_F(TutorialGameTest, GuidesANewPlayerThroughBuyMergeFightAndClaimAndResumesAfterARestart) {
    // Buy: only the tank button shows, and the finger points at it.
    EXPECT_EQ(Step(), "BuyTank");
    EXPECT_FALSE(Showing("Fight"));
    EXPECT_FALSE(Showing("BuyDrone"));
    EXPECT_FALSE(driver->Fight()) << "a hidden button is not there to press";
    EXPECT_EQ(driver->BuyUnit(true), PlayDriver::Buy::Hidden);
    // The hidden buttons are the screens' own widgets, switched off.
    EXPECT_FALSE(Widget("Fight").gameObject().activeSelf());
    EXPECT_FALSE(Widget("BuyDrone").gameObject().activeSelf());
    driver->Wait(1.2f);
    const FingerController& finger = *world->tutorial.finger;
    EXPECT_TRUE(finger.IsVisible());
    // The finger sits on the tank button's centre on screen, over a dimmed screen, and the
    // layer drawn shows what the controller says.
    const engine::Vec2 centre = Centre("BuyTank");
    EXPECT_NEAR(finger.fingerHolder->position().x, centre.x, 0.5f);
    EXPECT_NEAR(finger.fingerHolder->position().y, centre.y, 0.5f);
    EXPECT_TRUE(finger.tutorialDim->activeInHierarchy());
    const auto* layer = finger.gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(layer, nullptr);
    EXPECT_GT(finger.alpha, 0.f);
    EXPECT_FLOAT_EQ(layer->alpha, finger.alpha);
    EXPECT_EQ(driver->BuyUnit(false), PlayDriver::Buy::Bought);
    driver->Frame();
    EXPECT_EQ(Step(), "MergeTanks");
    EXPECT_FALSE(Showing("BuyTank"));
    EXPECT_FALSE(Showing("Fight"));

    // Merge: the finger drags between the two tanks until they are merged; the line drawn
    // grows with it, and no dim covers the field.
    driver->Wait(2.5f);
    ASSERT_EQ(world->army.playerBase->UnitList.size(), 2u);
    EXPECT_TRUE(finger.IsVisible());
    EXPECT_FALSE(finger.tutorialDim->activeSelf());
    EXPECT_GT(finger.lineSize.x, 0.f);
    const auto* line = finger.lineRect->gameObject().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->sizeDelta, finger.lineSize);
    ASSERT_EQ(driver->DragSlots(1, 0), PlayDriver::Drag::Done);
    EXPECT_EQ(GameData::current->MaxUnLockedTankLevel, 2);
    driver->Frame();
    EXPECT_EQ(Step(), "FirstFight");
    EXPECT_FALSE(Showing("BuyTank"));
    EXPECT_TRUE(Showing("Fight"));

    // A restart here resumes at the fight.
    Stop();
    Start();
    EXPECT_EQ(Step(), "FirstFight");
    EXPECT_EQ(Index(), 2);

    // Fight: won by the enemy's flag; the step completes at the announcement.
    ASSERT_TRUE(driver->Fight());
    world->channels.FlagCapturedChannel.RaiseEvent(Team::Enemy);
    for (int i = 0; i < 300 && !driver->ResultPanelShowing(); ++i)
        driver->Frame();
    ASSERT_TRUE(driver->ResultPanelShowing());
    EXPECT_EQ(Step(), "ClaimReward");
    // No thanks stays: without an ad to claim with, hiding it would leave no way on.
    EXPECT_TRUE(Showing("NoThanks"));
    driver->Wait(1.6f);
    const engine::Vec2 claimAt = Centre("Claim");
    const engine::Vec3 tip = world->tutorial.finger->fingerHolder->position(); // this run's finger
    EXPECT_NEAR(tip.x, claimAt.x, 0.5f);
    EXPECT_NEAR(tip.y, claimAt.y, 0.5f);
    const double coin = GameData::current->coin;
    EXPECT_EQ(driver->Claim(), PlayDriver::Press::Clicked);
    EXPECT_GT(GameData::current->coin, coin);
    driver->Frame();
    EXPECT_EQ(Step(), "BuyDrone");
    EXPECT_EQ(driver->BuyUnit(true), PlayDriver::Buy::Bought);
    driver->Frame();
    EXPECT_EQ(Step(), "WaitFirstLoss");
    EXPECT_EQ(Index(), 5);
    for (std::string_view b : TutorialButtonBoard::kNames)
        EXPECT_TRUE(Showing(b)) << b;

    // The first lost fight: the first-loss panel stands in for the lose panel, and its next
    // button pays the bonus and sets the level up again.
    ASSERT_TRUE(driver->Fight());
    world->channels.FlagCapturedChannel.RaiseEvent(Team::Player);
    for (int i = 0; i < 300 && !driver->FirstLossShowing(); ++i)
        driver->Frame();
    ASSERT_TRUE(driver->FirstLossShowing());
    EXPECT_EQ(Step(), "FirstLoss");
    EXPECT_FALSE(driver->ResultPanelShowing());
    const double beforeBonus = GameData::current->coin;
    EXPECT_EQ(driver->PressButton("FirstLoseClose"), PlayDriver::Press::Clicked);
    EXPECT_DOUBLE_EQ(GameData::current->coin, beforeBonus + FirstLoseTutorial::kBonusCoins);
    EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Idle);
    driver->Frame();
    EXPECT_EQ(Step(), "none");
    EXPECT_EQ(Index(), 7);

    // Done for good: the next run runs no step, and ClearSaves' reset would start it again.
    Stop();
    Start();
    EXPECT_EQ(Step(), "none");
    driver->Frame();
    EXPECT_FALSE(world->tutorial.manager->gameObject().activeSelf());
}

TEST_F(TutorialGameTest, MergeDrawsFromTheFartherUnitAndWaitsForTheMerge) {
    LineRecorder hint(world->channels.DrawLineEventChannel);
    const auto& lines = hint.lines;
    driver->BuyUnit(false);
    driver->Frame();
    ASSERT_EQ(Step(), "MergeTanks");
    driver->Wait(1.1f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GE(lines[0].first.z, lines[0].second.z) << "from the unit farther from the camera";
    // A drag that moves a tank to an empty slot merges nothing: the line comes back 1 s later.
    ASSERT_EQ(driver->DragSlots(1, 2), PlayDriver::Drag::Done);
    EXPECT_EQ(Step(), "MergeTanks");
    driver->Wait(0.8f);
    EXPECT_EQ(lines.size(), 1u);
    driver->Wait(0.3f);
    EXPECT_EQ(lines.size(), 2u);
    ASSERT_EQ(driver->DragSlots(2, 0), PlayDriver::Drag::Done);
    driver->Frame();
    EXPECT_EQ(Step(), "FirstFight");
}

// The hint runs from the unit farther from the camera to the nearer one, wherever the two stand:
// the first two units of the base in different rows, either of them the farther, and drawn
// again from where they stand after one moves to another row.
TEST_F(TutorialGameTest, MergeHintRunsFromTheFartherUnitToTheNearerAcrossRows) {
    LineRecorder hint(world->channels.DrawLineEventChannel);
    const auto& lines = hint.lines;
    driver->BuyUnit(false);
    driver->Frame();
    ASSERT_EQ(Step(), "MergeTanks");
    driver->Wait(1.2f); // the first line, both in the farthest row
    ASSERT_EQ(lines.size(), 1u);
    const auto& units = world->army.playerBase->UnitList;
    ASSERT_EQ(units.size(), 2u);
    const engine::Camera& cam = *engine::Camera::main(*world->scene);
    auto at = [&](size_t i) {
        const Unit& u = *units[i];
        return cam.WorldToScreenPoint((u.targetPoint ? *u.targetPoint : u.transform()).position());
    };
    // Slots 0-2 are the row farthest from the camera, 6-8 the nearest.
    struct Move {
        int from, to;
        size_t farther; // which of the first two units then stands farther
    };
    const Move moves[] = {{1, 4, 0}, {0, 8, 1}, {4, 2, 1}, {8, 3, 1}, {2, 6, 0}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.from) + " to " + std::to_string(m.to));
        const size_t drawn = lines.size();
        ASSERT_EQ(driver->DragSlots(m.from, m.to), PlayDriver::Drag::Done);
        ASSERT_EQ(Step(), "MergeTanks") << "a move, not a merge";
        driver->Wait(1.2f);
        ASSERT_EQ(lines.size(), drawn + 1) << "drawn again after the move";
        const engine::Vec3 far = at(m.farther), near = at(1 - m.farther);
        ASSERT_GT(far.z, near.z + 0.1f) << "the two stand in different rows";
        const auto& [from, to] = lines.back();
        EXPECT_NEAR(from.x, far.x, 1.f);
        EXPECT_NEAR(from.y, far.y, 1.f);
        EXPECT_NEAR(to.x, near.x, 1.f);
        EXPECT_NEAR(to.y, near.y, 1.f);
    }
}

} // namespace

namespace {

// The first-loss step on the screens' first-loss panel: entering shows the panel (the result
// panels go) and the finger points at its next button; pressing that button pays 200 coins,
// sets the level up again and hides the panel, and only then is the step complete.
TEST_F(TutorialGameTest, FirstLoseShowsTheScreensPanelAndItsNextButtonPaysAndSetsUpTheLevel) {
    std::vector<engine::Vec3> taps;
    struct Taps {
        std::vector<engine::Vec3>* out;
        void On(engine::Vec3 p, bool) { out->push_back(p); }
    } sink{&taps};
    world->channels.TapTapEventChannel.Subscribe(&sink, &Taps::On);
    // A step of its own, made the way the scene makes a FirstLose entry of tutorial.json, so
    // that the panel is shown without the steps before it.
    engine::GameObject& o = world->scene->CreateObject("FirstLose");
    UIManager& ui = *UIManager::Instance();
    FirstLoseTutorial& lose = o.AddComponent<FirstLoseTutorial>();
    lose.SetEnabled(false);
    lose.FirstLoseNextButton = &world->channels.FirstLoseNextButton;
    lose.loseUI = world->tutorial.firstLosePanel;
    ASSERT_TRUE(lose.loseUI) << "the scene hands the step the screens' panel";
    ui.LosePanel->SetActive(true);
    lose.OnEnter();
    EXPECT_TRUE(ui.FirstLosePanel->activeSelf());
    EXPECT_FALSE(ui.LosePanel->activeSelf());
    driver->Wait(1.5f);
    ASSERT_FALSE(taps.empty()) << "the panel points the finger at its next button";
    const engine::Vec2 next = Centre("FirstLoseClose");
    EXPECT_NEAR(taps.back().x, next.x, 0.5f);
    EXPECT_NEAR(taps.back().y, next.y, 0.5f);
    const double coin = GameData::current->coin;
    ASSERT_EQ(driver->PressButton("FirstLoseClose"), PlayDriver::Press::Clicked);
    EXPECT_TRUE(lose.IsCompleted);
    EXPECT_DOUBLE_EQ(GameData::current->coin, coin + FirstLoseTutorial::kBonusCoins);
    EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Idle) << "the level was set up again";
    EXPECT_FALSE(ui.FirstLosePanel->activeSelf());
    lose.OnExit();
    world->channels.TapTapEventChannel.Unsubscribe(&sink, &Taps::On);
}

// The finger points without hiding: whatever button it taps, the dim leaves that button
// clear, and the hand covers neither the label the player must read there (the tank's price)
// nor what lies around it (the win panel's "No, thanks" below the claim).
TEST_F(TutorialGameTest, TheGuidePointsAtAButtonWithoutHidingItOrWhatLiesAroundIt) {
    struct Case {
        const char* panel; // opened first; empty: the main screen
        const char* button;
        bool dim;
        std::vector<const char*> readable;
    };
    // `readable`: labels beside the fingertip (one under the tip itself cannot be left clear).
    const Case cases[] = {{"", "BuyTank", true, {"TankPriceText"}},
                          {"WinPanel", "Claim", false, {"NoThanks", "WinGold", "WinMultiplier"}},
                          {"FirstLosePanel", "FirstLoseClose", true, {"FirstLoseText"}}};
    UIManager& ui = *UIManager::Instance();
    driver->Wait(1.2f); // past the first step's own tap
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui.WinPanel->SetActive(std::string_view(c.panel) == "WinPanel");
        ui.FirstLosePanel->SetActive(std::string_view(c.panel) == "FirstLosePanel");
        driver->Frame();
        const engine::Vec2 at = Centre(c.button);
        world->channels.TapTapEventChannel.RaiseEvent(engine::Vec3(at, 0.f), c.dim);
        driver->Wait(0.6f);
        std::vector<engine::ui::UiNode> nodes;
        engine::ui::LayoutCanvases(*world->scene, nodes);
        struct Area {
            engine::Vec2 lo, hi;
        };
        auto area = [](const engine::ui::UiNode& n) {
            Area a{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
            for (int i = 0; i < 4; ++i) {
                a.lo = glm::min(a.lo, n.Corner(i));
                a.hi = glm::max(a.hi, n.Corner(i));
            }
            return a;
        };
        auto overlap = [](Area a, Area b) {
            const engine::Vec2 d = glm::min(a.hi, b.hi) - glm::max(a.lo, b.lo);
            return d.x > 1.f && d.y > 1.f;
        };
        auto under = [](const engine::GameObject& o, const engine::GameObject& root) {
            for (const engine::Transform* t = &o.transform(); t; t = t->parent())
                if (t == &root.transform())
                    return true;
            return false;
        };
        const engine::GameObject& target = Widget(c.button).gameObject();
        const engine::GameObject& layer = world->tutorial.finger->gameObject();
        const engine::ui::UiNode* targetNode = nullptr;
        std::vector<const engine::ui::UiNode*> hand;
        std::vector<Area> dim, keepClear;
        std::vector<std::string> keepNames;
        for (const engine::ui::UiNode& n : nodes) {
            const std::string& name = n.object->name();
            if (n.object == &target)
                targetNode = &n;
            if (name == "Palm" || name == "Index" || name == "Knuckles")
                hand.push_back(&n);
            else if (name.starts_with("Dim") && n.rectSize.x > 0.f && n.rectSize.y > 0.f)
                dim.push_back(area(n));
            else if (under(*n.object, layer))
                continue;
            for (const char* r : c.readable)
                if (name == r && n.object->activeInHierarchy()) {
                    keepClear.push_back(area(n));
                    keepNames.push_back(name);
                }
        }
        ASSERT_NE(targetNode, nullptr);
        ASSERT_EQ(hand.size(), 3u);
        ASSERT_EQ(keepClear.size(), c.readable.size()) << "a label to keep clear is not on the screen";
        // The hand is turned: its parts are tested point by point.
        for (size_t k = 0; k < keepClear.size(); ++k) {
            int under = 0;
            for (int i = 1; i < 8; ++i)
                for (int j = 1; j < 8; ++j) {
                    const engine::Vec2 p = keepClear[k].lo + (keepClear[k].hi - keepClear[k].lo) *
                                                                 engine::Vec2(float(i), float(j)) / 8.f;
                    for (const engine::ui::UiNode* h : hand)
                        under += h->Contains(p) ? 1 : 0;
                }
            EXPECT_EQ(under, 0) << "the hand covers " << keepNames[k];
        }
        EXPECT_EQ(finger().tutorialDim->activeSelf(), c.dim);
        if (c.dim) {
            EXPECT_FALSE(dim.empty());
            for (const Area& d : dim)
                EXPECT_FALSE(overlap(d, area(*targetNode))) << "the dim lies over the button it points at";
        }
    }
}

class TutorialKeysTest : public TutorialGameTest {};

TEST_F(TutorialKeysTest, KeypadKeysChangeTheLevelAndSetItUpAgain) {
    int setUps = 0;
    struct Count {
        int* n;
        void On() { ++*n; }
    } count{&setUps};
    world->channels.InitializeStateChannel.Subscribe(&count, &Count::On);
    ASSERT_EQ(GameData::current->level, 0);
    driver->PressKey(engine::Key::KeypadMinus);
    EXPECT_EQ(GameData::current->level, 0) << "never below 0";
    EXPECT_EQ(setUps, 1) << "the set-up runs all the same";
    driver->PressKey(engine::Key::KeypadPlus);
    driver->PressKey(engine::Key::KeypadPlus);
    EXPECT_EQ(GameData::current->level, 2);
    EXPECT_EQ(setUps, 3);
    world->channels.InitializeStateChannel.Unsubscribe(&count, &Count::On);
}

TEST_F(TutorialKeysTest, HandMergeStepCompletesAtOnceUnlessTheBaseHoldsExactlyTwoUnits) {
    auto makeStep = [&] {
        engine::GameObject& hand = world->scene->CreateObject("Hand");
        auto& step = world->scene->CreateObject("MergeASD").AddComponent<MergeTutorialASD>();
        step.SetEnabled(false);
        step.playerBase = world->army.playerBase;
        step.handImage = &hand;
        return &step;
    };
    ASSERT_EQ(world->army.playerBase->UnitList.size(), 1u);
    MergeTutorialASD* one = makeStep();
    one->OnEnter();
    EXPECT_TRUE(one->IsCompleted);
    GameData::current->coin = 10000.0;
    driver->BuyUnit(false); // the tutorial's first step asks for exactly this
    ASSERT_EQ(world->army.playerBase->UnitList.size(), 2u);
    MergeTutorialASD* two = makeStep();
    two->OnEnter();
    EXPECT_FALSE(two->IsCompleted);
    driver->Wait(1.f); // faded in, then the drag loop runs
    EXPECT_EQ(two->handColor, two->visibleWhite);
    two->OnExit();
}

} // namespace
