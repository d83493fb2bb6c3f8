// The window's keys on the game scene: a key presses the button it stands for, through the
// button's own click, and only while a finger could press that button.
#include "app/DesktopKeys.h"

#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "foundation/Team.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "presentation/CameraController.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"
#include "tools/UiProbe.h"
#include "tutorial/FingerController.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialButtonBoard.h"
#include "tutorial/TutorialManager.h"
#include "ui/PauseUI.h"
#include "ui/SettingsUI.h"
#include "ui/UIManager.h"

#include <functional>
#include <string>

namespace {

using engine::Key;
using Velmo::Data::GameData;

// What a key could have changed: coins, the army, the game's state and level, the panels.
struct Snapshot {
    double coin = 0.0;
    size_t units = 0;
    GameState state = GameState::InitLevel;
    int level = 0;
    nlohmann::ordered_json panels;
    // Compares all five members, coins exactly, so two equal snapshots mean that a key press in
    // between changed none of them.
    bool operator==(const Snapshot&) const = default;
};

// A test calls Start or StartWith first: until then world, keys and driver are not ready for
// Press, Now or Step. Key presses go through the driver, while Now and Step read the running game
// back, so a test compares what was true before a press with what is true after it.
class DesktopKeysOnTheGame : public scenetest::GameSceneFixture {
protected:
    // The order matters: the driver was built on the world and goes before the base class tears
    // down, while the preference store, handed to the scene as a raw pointer, goes only
    // afterwards. The quit request is kept by the application, not by the scene, so it is cleared
    // here or it would carry over into the next test.
    void TearDown() override {
        driver.reset();
        GameSceneFixture::TearDown();
        prefs.reset();
        engine::Application::ResetQuit();
    }
    void Start(const std::vector<std::string>& army = {}) {
        Build(army);
        ASSERT_TRUE(world);
        AddKeys();
    }
    // Takes the options by value because it fills in the preference store itself, backed by a file
    // in the fixture's folder. The level is written after the build and before the first frame run
    // here; left at its default, it sets level 0.
    void StartWith(GameSceneOptions options, int level = 0) {
        prefs = std::make_unique<engine::PreferenceStore>(dir / "prefs.json");
        options.preferences = prefs.get();
        BuildWith(options);
        ASSERT_TRUE(world);
        GameData::current->level = level;
        Frame();
        AddKeys();
    }
    // Needs a built world. The keys are held by a plain pointer that the fixture does not delete;
    // the driver's first frame runs with them already in place.
    void AddKeys() {
        keys = &AddDesktopKeys(*world);
        driver = std::make_unique<PlayDriver>(*world);
        driver->Frame();
    }
    void Press(Key key) { driver->PressKey(key); }
    // Holds values rather than references into the game, so a snapshot taken earlier still shows
    // the old state after more frames have run.
    Snapshot Now() const {
        return {GameData::current->coin, world->army.playerBase->UnitList.size(),
                GameManager::Instance()->GameState(), GameData::current->level,
                UiJson(*world->scene)["panels"]};
    }
    UIManager& ui() const { return *UIManager::Instance(); }
    float Yaw() const {
        // The y angle comes from an arcsine in glm, so the result stays between -90 and 90
        // degrees. Differences of two readings are meaningful only for small turns around the
        // default heading, which is why the camera test returns there before each key.
        const engine::Quat q = CameraController::Instance()->transform().rotation();
        return glm::degrees(glm::eulerAngles(q).y);
    }
    // Gives "none" when no tutorial step is current, so the end of the tutorial can be compared
    // like any other step name.
    std::string Step() const {
        const Tutorial* t = world->tutorial.manager->currentTutorial;
        return t ? t->stepName : "none";
    }

    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<PlayDriver> driver;
    DesktopKeys* keys = nullptr;
};

// Formats through the game's own ScoreShow, so the checks compare the label's whole text and
// follow any change in how amounts are written.
std::string Price(double price) {
    return "$" + Utils::ScoreShow(price, "F0");
}

TEST_F(DesktopKeysOnTheGame, BAndDBuyThroughTheButtonsAndTheirPriceLabelsFollow) {
    Start();
    EconomyManager& economy = *EconomyManager::Instance();
    // Has to cover four purchases, two for each key, with the price climbing after each one.
    economy.AddCoin(5000.0);
    driver->Frame();
    struct Case {
        Key key;
        engine::ui::Text* label;
        // A function and not a number, because each purchase raises the price: it is asked once
        // before the press for the amount to be paid and again afterwards for the next one.
        std::function<double()> price;
    };
    const Case cases[] = {
        {Key::B, ui().tankPriceText, [&] { return economy.CurrentTankPrice(); }},
        {Key::D, ui().dronePriceText, [&] { return economy.CurrentDronePrice(); }},
    };
    // Two rounds per key, so the second starts from a price that a purchase has already raised and
    // checks the label against it before buying again.
    for (const Case& c : cases)
        for (int i = 0; i < 2; ++i) {
            const Snapshot before = Now();
            const double price = c.price();
            ASSERT_EQ(c.label->text(), Price(price));
            Press(c.key);
            EXPECT_EQ(Now().units, before.units + 1) << int(c.key);
            EXPECT_DOUBLE_EQ(Now().coin, before.coin - price);
            EXPECT_GT(c.price(), price);
            EXPECT_EQ(c.label->text(), Price(c.price())) << "the label shows what the next one costs";
        }
}

TEST_F(DesktopKeysOnTheGame, TheCameraTurnsWithTheArrowsAndTheDPadNeverWithTheLetters) {
    Start();
    engine::ScriptedInput& in = *engine::InputSystem::For(scene()).scripted();
    struct Case {
        Key key;
        float turn; // sign of the yaw change, 0: none
    };
    const Case cases[] = {{Key::D, 0.f},          {Key::A, 0.f},        {Key::RightArrow, 1.f},
                          {Key::LeftArrow, -1.f}, {Key::PadRight, 1.f}, {Key::PadLeft, -1.f}};
    for (const Case& c : cases) {
        // Back at the default heading first.
        driver->Wait(6.f);
        const float before = Yaw();
        // Held down on the scripted input itself, not sent through Press, because the turn is
        // measured over ten frames with the key down.
        in.KeyDown(c.key);
        for (int i = 0; i < 10; ++i)
            Frame();
        const float turned = Yaw() - before;
        in.KeyUp(c.key);
        Frame();
        // Multiplying by the expected sign lets one check serve both directions: a LeftArrow turn
        // of -4 degrees times -1 gives 4, above the minimum of 1, while a turn the wrong way gives
        // a negative product and fails.
        if (c.turn == 0.f)
            EXPECT_NEAR(turned, 0.f, 1e-3f) << int(c.key);
        else
            EXPECT_GT(turned * c.turn, 1.f) << int(c.key);
    }
}

TEST_F(DesktopKeysOnTheGame, EnterFightsLikeTheButtonAndTheBuyRowGoesForTheFight) {
    Start({"tank_01"});
    // With money in hand, a purchase that fails during the fight cannot be put down to a lack of
    // coins.
    EconomyManager::Instance()->AddCoin(5000.0);
    Press(Key::N); // no result to answer: nothing
    EXPECT_EQ(Now().state, GameState::Idle);
    Press(Key::Return);
    EXPECT_EQ(Now().state, GameState::Fight);
    EXPECT_FALSE(ui().ButtonHolder->activeSelf()) << "the buy row and the units button go";
    const Snapshot fighting = Now();
    for (Key k : {Key::B, Key::D, Key::Return})
        Press(k);
    EXPECT_EQ(driver->BuyUnit(true), PlayDriver::Buy::NotShowing) << "nor can a finger buy";
    EXPECT_EQ(driver->PressButton("Units"), PlayDriver::Press::Hidden);
    EXPECT_EQ(Now().units, fighting.units);
    EXPECT_EQ(Now().coin, fighting.coin);
}

// A panel or pop-up over the main screen: the keys of its buttons underneath do nothing.
struct Cover {
    // Also becomes the last part of the test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::function<void(DesktopKeysOnTheGame&, PlayDriver&)> open;
};

class CoveredKeys : public DesktopKeysOnTheGame, public ::testing::WithParamInterface<Cover> {};

TEST_P(CoveredKeys, DoNothing) {
    // Two equal tanks, because the Unlock case drags slot 1 onto slot 0 and needs a pair that can
    // merge.
    Start({"tank_01", "tank_01"});
    EconomyManager::Instance()->AddCoin(5000.0);
    driver->Frame();
    GetParam().open(*this, *driver);
    driver->Wait(0.5f);
    // Taken once the cover is open, so the open panel is part of the baseline. All five keys are
    // compared with this same snapshot, which means a key that closes the cover or spends a coin
    // fails as well.
    const Snapshot before = Now();
    ASSERT_TRUE(ui().IsVisible()) << "something covers the field";
    for (Key k : {Key::B, Key::D, Key::Return, Key::KeypadEnter, Key::N}) {
        Press(k);
        EXPECT_EQ(Now(), before) << GetParam().name << ", key " << int(k);
    }
}

// Each case opens its cover the way a player would: by a button, by the merge whose new level
// brings up the unlock pop-up, or by Escape for the pause panel.
INSTANTIATE_TEST_SUITE_P(
    Panels, CoveredKeys,
    ::testing::Values(Cover{"UnitList", [](DesktopKeysOnTheGame&, PlayDriver& d) { d.PressButton("Units"); }},
                      Cover{"NoAds", [](DesktopKeysOnTheGame&, PlayDriver& d) { d.PressButton("NoAds"); }},
                      Cover{"Unlock", [](DesktopKeysOnTheGame&, PlayDriver& d) { d.DragSlots(1, 0); }},
                      Cover{"Pause", [](DesktopKeysOnTheGame&, PlayDriver& d) { d.PressKey(Key::Escape); }}),
    [](const ::testing::TestParamInfo<Cover>& info) { return std::string(info.param.name); });

// Several fights in a row: Enter and N answer a result only once its panel shows and its
// button can be pressed, never before the result is announced, and never a result that was
// answered already.
TEST_F(DesktopKeysOnTheGame, OverSeveralFightsAKeyAnswersEachResultOnlyOnceItIsAnnounced) {
    Start({"tank_01"});
    int announced = 0;
    struct Count {
        int* n;
        void On() { ++*n; }
    } count{&announced};
    // Both channels feed one counter, so "one more than before" means "announced" for a win and a
    // loss alike.
    world->channels.OnWinStateChannel.Subscribe(&count, &Count::On);
    world->channels.OnLoseStateChannel.Subscribe(&count, &Count::On);
    const GameState results[] = {GameState::Win, GameState::Lose, GameState::Win, GameState::Lose};
    for (GameState result : results) {
        SCOPED_TRACE(result == GameState::Win ? "win" : "loss");
        const bool win = result == GameState::Win;
        Press(Key::Return);
        ASSERT_EQ(Now().state, GameState::Fight);
        const int level = Now().level;
        const int heard = announced;
        // Sets the result directly, without a flag being captured, so the loop below starts right
        // at the decision.
        game().EndFight(result);
        // Decided, not announced yet (1.5 s): no key answers.
        while (announced == heard && Now().state == result) {
            // There is no wait in this loop: the presses themselves move the game on towards the
            // announcement. The loop also ends if the state leaves the result, and the count
            // checked after it tells the two endings apart.
            Press(Key::Return);
            Press(Key::N);
        }
        ASSERT_EQ(announced, heard + 1) << "the keys answered before the announcement";
        ASSERT_EQ(Now().state, result);
        // The answer's button: Enter claims a win; N declines a loss, once No thanks can be
        // pressed (it waits a few seconds).
        const Key answer = win ? Key::Return : Key::N;
        const std::string_view button = win ? "Claim" : "NoThanks";
        int tries = 0;
        // Keeps pressing the answer for as long as its button cannot be pressed, and the result
        // must stand after each press. The limit of 300 tries keeps a button that never becomes
        // ready from hanging the test; the press after the loop then fails its state check.
        while (ProbeButton(scene(), button, nullptr).state != ButtonProbe::State::Pressable &&
               tries++ < 300) {
            Press(answer);
            ASSERT_EQ(Now().state, result) << "answered while " << button << " could not be pressed";
        }
        Press(answer);
        ASSERT_EQ(Now().state, GameState::Idle) << "the next set-up";
        // Only a win moves on: starting from level 4, a win sets up level 5, while a loss sets up
        // level 4 again.
        EXPECT_EQ(Now().level, win ? level + 1 : level);
        // The answered result is gone: N meets the main screen, where it has no button.
        const Snapshot idle = Now();
        Press(Key::N);
        EXPECT_EQ(Now(), idle);
    }
    // The counter lives on this function's stack, so the channels must let go of it before the
    // test returns.
    world->channels.OnWinStateChannel.Unsubscribe(&count, &Count::On);
    world->channels.OnLoseStateChannel.Unsubscribe(&count, &Count::On);
}

// Every button key with the tutorial running: a key whose buttons the current step hides (or
// whose panels are closed) does nothing, and a key that acts is heard by the step as a press.
TEST_F(DesktopKeysOnTheGame, EveryButtonKeyFollowsTheTutorial) {
    GameSceneOptions options;
    options.tutorial = true;
    StartWith(options);
    // Walks the real binding table, so a newly bound key is covered without touching this test. A
    // binding is skipped as soon as one of its buttons is active together with all its parents;
    // the other keys are pressed and must change neither the snapshot nor the tutorial step.
    auto keysWithoutAButton = [&] {
        const std::string step = Step();
        for (const DesktopKeys::Binding& b : DesktopKeys::kBindings) {
            bool showing = false;
            // An empty name is an unused place in the binding's list and counts as no button.
            for (std::string_view name : b.buttons)
                if (const engine::ui::Button* w = name.empty() ? nullptr : FindButton(scene(), name))
                    showing = showing || w->gameObject().activeInHierarchy();
            if (showing)
                continue;
            const Snapshot before = Now();
            Press(b.key);
            EXPECT_EQ(Now(), before) << "step " << step << ", key " << int(b.key);
            EXPECT_EQ(Step(), step);
        }
    };
    ASSERT_EQ(Step(), "BuyTank");
    driver->Wait(1.5f);
    keysWithoutAButton(); // D, Enter, N
    // The army grows from one tank to two, the pair that the MergeTanks step needs.
    Press(Key::B);
    EXPECT_EQ(player().UnitList.size(), 2u);
    driver->Frame();
    ASSERT_EQ(Step(), "MergeTanks") << "the step heard the key";
    keysWithoutAButton(); // all four
    ASSERT_EQ(driver->DragSlots(1, 0), PlayDriver::Drag::Done);
    driver->Frame();
    ASSERT_EQ(Step(), "FirstFight");
    keysWithoutAButton(); // B, D, N
    // The merge made a new level: its pop-up covers the fight button.
    driver->Wait(0.5f);
    Press(Key::Return);
    EXPECT_EQ(Now().state, GameState::Idle) << "no fight behind the unlock pop-up";
    ASSERT_EQ(driver->PressButton("UnlockClose"), PlayDriver::Press::Clicked);
    driver->Wait(0.5f);
    Press(Key::Return);
    ASSERT_EQ(Now().state, GameState::Fight);
    EXPECT_FALSE(world->tutorial.finger->IsVisible()) << "the step heard Enter as the fight button";
    // Capturing the enemy's flag wins the fight; the same event with Team::Player, further down,
    // loses it. The three seconds that follow leave room for the 1.5 seconds between decision and
    // announcement.
    world->channels.FlagCapturedChannel.RaiseEvent(Team::Enemy);
    driver->Wait(3.f);
    ASSERT_EQ(Step(), "ClaimReward");
    keysWithoutAButton(); // B, D
    const double coin = Now().coin;
    Press(Key::Return);
    EXPECT_GT(Now().coin, coin);
    driver->Frame();
    ASSERT_EQ(Step(), "BuyDrone");
    keysWithoutAButton(); // Enter, N
    // Makes sure the drone can be paid for, so the step depends on the key alone.
    EconomyManager::Instance()->AddCoin(1000.0);
    Press(Key::D);
    driver->Frame();
    ASSERT_EQ(Step(), "WaitFirstLoss") << "the step heard D";
    // The first lost fight: the first-loss panel covers the result's buttons.
    Press(Key::Return);
    ASSERT_EQ(Now().state, GameState::Fight);
    world->channels.FlagCapturedChannel.RaiseEvent(Team::Player);
    driver->Wait(3.f);
    ASSERT_EQ(Step(), "FirstLoss");
    ASSERT_TRUE(ui().FirstLosePanel->activeSelf());
    keysWithoutAButton(); // all four
    ASSERT_EQ(driver->PressButton("FirstLoseClose"), PlayDriver::Press::Clicked);
    driver->Frame();
    EXPECT_EQ(Step(), "none");
}

// Escape (or a pad's Start) opens the pause panel: the fight stands still under it, its
// switches flip the settings, Resume (or Escape again) goes on, Quit quits.
TEST_F(DesktopKeysOnTheGame, ThePausePanelStopsTheFightUntilResumed) {
    Start({"tank_01", "drone_01"});
    Press(Key::Return);
    ASSERT_EQ(Now().state, GameState::Fight);
    driver->Wait(1.f);
    // The deduced return type makes this a copy, so the position kept before the wait does not
    // follow the unit as it moves.
    auto position = [&] { return player().UnitList.at(0)->transform().position(); };
    // Four rounds in one fight: each opening key is paired with both ways to resume, the same key
    // again and the Resume button.
    for (Key open : {Key::Escape, Key::PadStart}) {
        for (const char* resume : {"key", "button"}) {
            SCOPED_TRACE(resume);
            Press(open);
            ASSERT_TRUE(keys->pause->IsOpen());
            EXPECT_TRUE(ui().IsVisible()) << "the field takes no touch";
            // Read once the panel is open, then compared exactly after two seconds of driven
            // frames: even one frame's worth of game time would show.
            const float time = scene().time().time();
            const engine::Vec3 at = position();
            driver->Wait(2.f);
            EXPECT_EQ(scene().time().time(), time) << "the game's clock stands still";
            EXPECT_EQ(position(), at);
            EXPECT_EQ(Now().state, GameState::Fight);
            if (std::string_view(resume) == "key")
                Press(open);
            else
                ASSERT_EQ(driver->PressButton("Resume"), PlayDriver::Press::Clicked);
            EXPECT_FALSE(keys->pause->IsOpen());
            driver->Wait(0.5f);
            EXPECT_GT(scene().time().time(), time);
        }
    }
}

TEST_F(DesktopKeysOnTheGame, ThePausePanelsSwitchesFlipTheSettingsAndItsQuitQuits) {
    Start();
    PauseUI& pause = *keys->pause;
    auto* settings = pause.settings;
    ASSERT_NE(settings, nullptr);
    struct Case {
        const char* button;
        BoolStateEventChannelSO* channel;
        engine::ui::Image* icon;
        engine::ui::Image* gearIcon; // the settings widget's switch
        // Both icons are compared with this one sprite, so the pause panel and the settings widget
        // must share the same sprite object for "off".
        const engine::ui::Sprite* off;
    };
    const Case cases[] = {
        {"PauseSound", &world->channels.VolumeStateChannel, pause.volumeImage, settings->volumeImage,
         pause.volumeOffSprite},
        {"PauseVibration", &world->channels.VibrationStateChannel, pause.vibrationImage,
         settings->vibrationImage, pause.vibrationOffSprite},
    };
    Press(Key::Escape);
    ASSERT_TRUE(pause.IsOpen());
    for (const Case& c : cases) {
        // Each switch starts on and is pressed twice, so it is on again at the end. The sound flip
        // after this loop relies on that to end up at off.
        ASSERT_TRUE(c.channel->CurrentValue) << c.button;
        ASSERT_EQ(driver->PressButton(c.button), PlayDriver::Press::Clicked);
        EXPECT_FALSE(c.channel->CurrentValue) << c.button;
        EXPECT_EQ(c.icon->sprite, c.off);
        EXPECT_EQ(c.gearIcon->sprite, c.off) << "the gear's switch shows it too";
        ASSERT_EQ(driver->PressButton(c.button), PlayDriver::Press::Clicked);
        EXPECT_TRUE(c.channel->CurrentValue) << c.button;
        EXPECT_NE(c.icon->sprite, c.off);
    }
    // Flipped behind its back by the gear's switch: the panel shows it when opened again.
    Press(Key::Escape);
    ASSERT_FALSE(pause.IsOpen());
    settings->OnVolumeButtonClick();
    Press(Key::Escape);
    EXPECT_EQ(pause.volumeImage->sprite, pause.volumeOffSprite);

    bool quit = false;
    // While a callback is set, Quit runs it in place of the application's own quit, as the unset
    // request below shows. Clearing it brings the application's quit back, and also drops the
    // reference to the local flag.
    pause.quit = [&quit] { quit = true; };
    ASSERT_EQ(driver->PressButton("Quit"), PlayDriver::Press::Clicked);
    EXPECT_TRUE(quit) << "the window's way out";
    pause.quit = nullptr;
    EXPECT_FALSE(engine::Application::quitRequested());
    ASSERT_EQ(driver->PressButton("Quit"), PlayDriver::Press::Clicked);
    EXPECT_TRUE(engine::Application::quitRequested()) << "without a window: the application's quit";
}

// With a full-screen ad up, Escape and Start close the ad and open nothing.
TEST_F(DesktopKeysOnTheGame, EscapeClosesAnAdFirst) {
    GameSceneOptions options;
    options.ads = AdsOptions{ads::sim::NetworkMode::Ok, 3};
    options.adScreen = true;
    // The win raises level 5 to 6, and the claim shows a rewarded ad only beyond level 5.
    StartWith(options, 5);
    for (Key back : {Key::Escape, Key::PadStart}) {
        // Gives an ad time to load in each round; the second round needs a new one, since the
        // first was used up.
        driver->Wait(2.f);
        ASSERT_TRUE(driver->RewardedReady());
        Press(Key::Return);
        world->channels.FlagCapturedChannel.RaiseEvent(Team::Enemy);
        ASSERT_GT(RunUntil([&] { return driver->ClaimReady(); }, 5.f), 0.f);
        Press(Key::Return);
        ASSERT_EQ(driver->AdShowing(), "rewarded");
        Press(back);
        EXPECT_EQ(driver->AdShowing(), "") << int(back);
        EXPECT_FALSE(keys->pause->IsOpen()) << int(back);
        // Half a second more, to catch a pause panel that opens late from the same key press.
        driver->Wait(0.5f);
        EXPECT_FALSE(keys->pause->IsOpen());
    }
}

} // namespace
