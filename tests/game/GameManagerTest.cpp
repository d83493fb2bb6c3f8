/*
 * Drives a game manager inside a scene and checks from outside the order of its events and the
 * moments it writes the progress file. The fixture supplies Build, Start, Frames and PlayFight,
 * plus the channels, the recorder and the file paths, while OrderProbe logs handler calls into a
 * vector that the test compares. Build creates the manager and loads the record, but the first
 * level set-up is announced only with the first frame, so tests that watch it subscribe
 * beforehand. GameData::current is shared state: the manager loads, changes and saves it, and the
 * tests both edit and read it.
 */
#include "engine/tween/TweenManager.h"
#include "support/FlowFixture.h"

#include <fstream>

using namespace flowtest;

namespace {

using Log = std::vector<std::string>;

// Listeners that do something visible, so the tests can see when each raise returned.
struct OrderProbe {
    // Not owned, and used without a null check by the handlers, so it must be set before any
    // channel the probe listens to is raised.
    Log* log = nullptr;
    void InitA() { log->push_back("initA"); }
    void InitB() { log->push_back("initB"); }
    void Idle() { log->push_back("idle"); }
    void FightA(bool v) { log->push_back(v ? "fightA:true" : "fightA:false"); }
    void FightB(bool v) { log->push_back(v ? "fightB:true" : "fightB:false"); }
    void Win() { log->push_back("win"); }
    void Lose() { log->push_back("lose"); }
};

} // namespace

TEST_F(FlowTest, FirstStartMakesTheDefaultRecordAndWritesNothingYet) {
    Build();
    ASSERT_TRUE(GameData::current.has_value());
    const GameData& d = *GameData::current;
    EXPECT_EQ(d.coin, 250.0);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.TotalLevelsPlayed, 0);
    EXPECT_EQ(d.MaxUnLockedDroneLevel, 1);
    EXPECT_EQ(d.MaxUnLockedTankLevel, 1);
    EXPECT_EQ(d.TotalTank, 0);
    EXPECT_EQ(d.TotalDrone, 0);
    EXPECT_FALSE(d.IsPremium);
    EXPECT_FALSE(d.Slots.has_value());
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));
}

TEST_F(FlowTest, CreationLoadsTheSavedRecord) {
    // The record is saved before Build because the manager loads the file while it is being
    // created. Values differ from the defaults, so a load that silently fell back to the default
    // record would fail the comparison.
    GameData saved;
    saved.level = 7;
    saved.coin = 1234.5;
    saved.TotalTank = 3;
    saved.TotalDrone = 2;
    saved.TotalLevelsPlayed = 11;
    saved.MaxUnLockedTankLevel = 4;
    saved.Slots = Velmo::Data::SlotArray{Velmo::Data::SlotData{true, std::string("tank_01")},
                                         Velmo::Data::SlotData{false, std::string()}};
    ASSERT_FALSE(SaveIO::SaveData(saved, "400", ".dat"));
    Build();
    ASSERT_TRUE(GameData::current.has_value());
    EXPECT_EQ(*GameData::current, saved);
}

TEST_F(FlowTest, UnreadableProgressFileGivesTheDefaultRecordAndStaysUntilTheNextWrite) {
    for (const std::string& content : {std::string(), std::string("not a save file at all")}) {
        std::filesystem::create_directories(ProgressPath().parent_path());
        std::ofstream(ProgressPath(), std::ios::binary) << content;
        Build();
        ASSERT_TRUE(GameData::current.has_value());
        EXPECT_EQ(GameData::current->coin, 250.0);
        EXPECT_EQ(GameData::current->level, 0);
        // An unchanged size shows that falling back to the default record did not write that
        // record over the file.
        EXPECT_EQ(std::filesystem::file_size(ProgressPath()), content.size());
        gm->canSave = false; // keep the next round's file as written
    }
}

TEST_F(FlowTest, StartSetsUpTheLevelAndIsIdleBeforeTheFirstUpdate) {
    recorder.Attach(channels);
    Build();
    EXPECT_TRUE(recorder.log.empty()) << "nothing is announced before the first frame";
    scene->Frame(kFrame);
    // Each entry is the event, then the state and level the listener saw while it ran. The init
    // listener still sees InitLevel; the state has moved to Idle by the time idle is raised.
    EXPECT_EQ(recorder.log, (Log{"init@InitLevel/L0", "idle@Idle/L0"}));
    EXPECT_EQ(gm->GameState(), GameState::Idle);
    Frames(5);
    EXPECT_EQ(recorder.log.size(), 2u) << "the start runs once";
}

TEST_F(FlowTest, EveryInitHandlerReturnsBeforeIdleIsRaised) {
    Log log;
    OrderProbe probe{&log};
    // Idle is subscribed between the two init handlers on purpose: if order followed subscription
    // across channels, the log would read initA, idle, initB.
    channels.InitializeStateChannel.Subscribe(&probe, &OrderProbe::InitA);
    channels.IdleStateChannel.Subscribe(&probe, &OrderProbe::Idle);
    channels.InitializeStateChannel.Subscribe(&probe, &OrderProbe::InitB);
    Start();
    EXPECT_EQ(log, (Log{"initA", "initB", "idle"}));
    log.clear();
    // No frame runs after this call, so the whole sequence, including the move to Idle, has to
    // finish inside InitLevel itself.
    gm->InitLevel();
    EXPECT_EQ(log, (Log{"initA", "initB", "idle"}));
    EXPECT_EQ(gm->GameState(), GameState::Idle) << "InitLevel is never the state between frames";
}

TEST_F(FlowTest, FightFalseHandlersAllReturnBeforeWinOrLose) {
    struct Case {
        GameState result;
        Log expected;
    };
    for (const Case& c : {Case{GameState::Win, {"fightA:false", "fightB:false", "win"}},
                          Case{GameState::Lose, {"fightA:false", "fightB:false", "lose"}}}) {
        SCOPED_TRACE(StateName(c.result));
        Log log;
        OrderProbe probe{&log};
        Start();
        // The result handlers sit between FightA and FightB, so a result raised before the last
        // fight handler returned would show up in the log. The state goes straight to the result
        // without a Fight first, and fight:false is still raised.
        channels.FightStateChannel.Subscribe(&probe, &OrderProbe::FightA);
        channels.OnWinStateChannel.Subscribe(&probe, &OrderProbe::Win);
        channels.OnLoseStateChannel.Subscribe(&probe, &OrderProbe::Lose);
        channels.FightStateChannel.Subscribe(&probe, &OrderProbe::FightB);
        gm->GameStateChange(c.result);
        EXPECT_EQ(log, c.expected);
        // The probe dies with this round while the channels belong to the fixture, so its handlers
        // have to be removed before the next round raises anything.
        channels.FightStateChannel.Unsubscribe(&probe, &OrderProbe::FightA);
        channels.FightStateChannel.Unsubscribe(&probe, &OrderProbe::FightB);
        channels.OnWinStateChannel.Unsubscribe(&probe, &OrderProbe::Win);
        channels.OnLoseStateChannel.Unsubscribe(&probe, &OrderProbe::Lose);
    }
}

TEST_F(FlowTest, WinRaisesTheLevelBeforeAnyListenerRunsAndLoseKeepsIt) {
    recorder.Attach(channels);
    Start();
    recorder.log.clear();
    gm->GameStateChange(GameState::Fight);
    gm->GameStateChange(GameState::Win);
    // The level is already 1 when fight:false is heard, so even the first listener after a win
    // sees the raised level.
    EXPECT_EQ(recorder.log, (Log{"fight:true@Fight/L0", "fight:false@Win/L1", "win@Win/L1"}));
    recorder.log.clear();
    gm->GameStateChange(GameState::Fight);
    gm->GameStateChange(GameState::Lose);
    EXPECT_EQ(recorder.log, (Log{"fight:true@Fight/L1", "fight:false@Lose/L1", "lose@Lose/L1"}));
}

TEST_F(FlowTest, EndFightSwitchesAtOnceAndAnnouncesAfterTheDelay) {
    recorder.Attach(channels);
    Build();
    // Quarter-second frames keep the clock exact, so the test can land on the deadline.
    Frames(1, 0.25f);
    gm->GameStateChange(GameState::Fight);
    recorder.log.clear();
    gm->EndFight(GameState::Win);
    EXPECT_EQ(gm->GameState(), GameState::Win);
    // The two counters move at different moments: the fight is counted in EndFight itself, while
    // level waits for the announcement. A record read in between has the new total with the old
    // level.
    EXPECT_EQ(GameData::current->TotalLevelsPlayed, 1);
    EXPECT_EQ(GameData::current->level, 0) << "the level rises with the announcement";
    Frames(5, 0.25f);
    EXPECT_TRUE(recorder.log.empty()) << "silent for 1.25 s";
    // The sixth frame brings the clock to 6 x 0.25 = 1.5 s, so the delay ends after 1.25 s and no
    // later than 1.5 s.
    Frames(1, 0.25f);
    EXPECT_EQ(recorder.log, (Log{"fight:false@Win/L1", "win@Win/L1"}));
    Frames(10, 0.25f);
    EXPECT_EQ(recorder.log.size(), 2u) << "announced once";
}

TEST_F(FlowTest, TheEndOfFightDelayRunsOnGameTime) {
    recorder.Attach(channels);
    Build();
    Frames(1, 0.25f);
    gm->GameStateChange(GameState::Fight);
    recorder.log.clear();
    scene->time().timeScale = 0.5f;
    gm->EndFight(GameState::Lose);
    Frames(11, 0.25f); // 1.375 s of game time, 2.75 s of real time
    EXPECT_TRUE(recorder.log.empty());
    // The twelfth frame adds the last 0.125 s of game time: 12 x 0.25 x 0.5 = 1.5 s, the same
    // deadline as at full speed.
    Frames(1, 0.25f);
    EXPECT_EQ(recorder.log, (Log{"fight:false@Lose/L0", "lose@Lose/L0"}));

    recorder.log.clear();
    gm->GameStateChange(GameState::Fight);
    // Entering Fight logs fight:true, which has to go before the log can be expected to stay
    // empty.
    recorder.log.clear();
    scene->time().timeScale = 0.f;
    gm->EndFight(GameState::Lose);
    Frames(30, 0.25f);
    EXPECT_TRUE(recorder.log.empty()) << "a stopped clock never ends the delay";
}

TEST_F(FlowTest, DisablingTheManagerDropsThePendingAnnouncement) {
    recorder.Attach(channels);
    Start();
    gm->GameStateChange(GameState::Fight);
    recorder.log.clear();
    gm->EndFight(GameState::Win);
    gm->SetEnabled(false);
    // Enabling again must not revive the announcement. Since the level rises only with it, the win
    // leaves level at 0.
    gm->SetEnabled(true);
    Frames(60);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(GameData::current->level, 0);
}

TEST_F(FlowTest, TotalLevelsPlayedRisesOncePerFight) {
    Start();
    PlayFight(GameState::Win);
    gm->NoThanks();
    PlayFight(GameState::Lose);
    gm->ClaimReward();
    PlayFight(GameState::Win);
    gm->NoThanks();
    EXPECT_EQ(GameData::current->TotalLevelsPlayed, 3);
    // Two wins and one loss: level rises from 0 to 2, while the total counts all three fights.
    EXPECT_EQ(GameData::current->level, 2);
    EXPECT_EQ(gm->GameState(), GameState::Idle);
}

// Counters at the int32 limit stay there through a win, a fight's end and a save; they
// used to wrap to -2147483648 (undefined behaviour) and were saved so.
TEST_F(FlowTest, CountersStopAtTheInt32Limit) {
    Start();
    constexpr std::int32_t kMax = 2147483647;
    GameData::current->level = kMax;
    GameData::current->TotalLevelsPlayed = kMax;
    PlayFight(GameState::Win);
    EXPECT_EQ(GameData::current->level, kMax);
    EXPECT_EQ(GameData::current->TotalLevelsPlayed, kMax);
    gm->NoThanks();
    scene->SendPause(true);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->level, kMax);
    EXPECT_EQ(ReadProgress()->TotalLevelsPlayed, kMax);
}

TEST_F(FlowTest, ApplicationPauseWritesTheProgressResumeDoesNot) {
    Start();
    economy->AddCoin(17.25);
    // Resume is sent first, while no file exists yet, so a write on resume could not hide behind
    // the one made by the pause.
    scene->SendPause(false);
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));
    scene->SendPause(true);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(*ReadProgress(), *GameData::current);
    // 250 + 17.25 is exact in binary, so the coins can be compared for equality.
    EXPECT_EQ(ReadProgress()->coin, 267.25);
}

TEST_F(FlowTest, DestroyingTheManagerWritesTheProgressUnlessSavingIsOff) {
    Start();
    GameData::current->level = 4;
    scene.reset();
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->level, 4);

    Start();
    EXPECT_EQ(GameData::current->level, 4) << "the next run loads what the last one wrote";
    GameData::current->level = 9;
    // With saving off, destroying the scene must leave the 4 from the previous run in the file,
    // not this 9.
    gm->canSave = false;
    scene.reset();
    EXPECT_EQ(ReadProgress()->level, 4);
}

TEST_F(FlowTest, ClearSavesDeletesTheFileResetsTheTutorialAndQuits) {
    Start();
    prefs->SetInt("TutorialIndex", 6);
    // A second key shows that only the tutorial entry is reset and the rest of the preferences
    // survive.
    prefs->SetInt("Other", 2);
    GameData::current->level = 12;
    GameData::current->coin = 5000;
    scene->SendPause(true);
    ASSERT_TRUE(std::filesystem::exists(ProgressPath()));

    gm->ClearSaves();
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));
    // A fresh store reads the file on disk, not the values held by prefs. The fallback of -1 keeps
    // a missing key apart from a stored 0.
    const engine::PreferenceStore reread(PrefsPath());
    EXPECT_TRUE(reread.HasKey("TutorialIndex")) << "stored before the quit";
    EXPECT_EQ(reread.GetInt("TutorialIndex", -1), 0);
    EXPECT_EQ(reread.GetInt("Other", -1), 2);
    EXPECT_EQ(GameData::current->level, 0);
    EXPECT_EQ(GameData::current->coin, 250.0);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_FALSE(gm->canSave);

    scene.reset();
    EXPECT_FALSE(std::filesystem::exists(ProgressPath())) << "the quit does not write the file again";
}

TEST_F(FlowTest, TheQuitAfterClearSavesLeavesNoFileButAPauseStillWrites) {
    Start();
    GameData::current->level = 3;
    scene->SendPause(true);
    gm->ClearSaves();
    // The main loop's way out: it sees the quit, pauses the scene and destroys it.
    engine::Application::Run(*scene, engine::RunOptions{});
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));

    // Had the application gone to the background instead, the pause writes the new record.
    engine::Application::ResetQuit();
    // ClearSaves left canSave false, yet this pause writes: the flag stops the write at
    // destruction, while the pause write is held back only by the pending quit.
    scene->SendPause(true);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->level, 0);
}

// A settled result reaches the disk at the next frame, not at the next pause; a purchase or a
// merge (a unit spawned outside the level set-up) asks for the same write.
TEST_F(FlowTest, AClaimedWinIsWrittenAtTheNextFrame) {
    Start();
    PlayFight(GameState::Win);
    gm->ClaimReward();
    EXPECT_FALSE(std::filesystem::exists(ProgressPath())) << "the claim's own frame is not over";
    Frames(1);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(*ReadProgress(), *GameData::current);
    EXPECT_EQ(ReadProgress()->level, 1);
}

// A purchase just before Fight waits for the fight's end: a fight's frames stay free of the
// write's allocations.
TEST_F(FlowTest, ASaveAskedForBeforeAFightWaitsForItsEnd) {
    Start();
    GameData::current->TotalTank = 7;
    // Raising the event is enough to ask for a save. The unit is null here, so listeners on this
    // channel have to cope with that.
    channels.UnitSpawnedChannel.RaiseEvent(nullptr);
    gm->GameStateChange(GameState::Fight);
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(ProgressPath())) << "written during the fight";
    // EndFight leaves the Fight state at once, so the very next frame may write.
    gm->EndFight(GameState::Win);
    Frames(1);
    ASSERT_TRUE(ReadProgress().has_value());
    EXPECT_EQ(ReadProgress()->TotalTank, 7);
}

// A save asked for just before ClearSaves must not bring the wiped progress back.
TEST_F(FlowTest, ASaveStillDueIsDroppedByClearSaves) {
    Start();
    GameData::current->level = 8;
    channels.UnitSpawnedChannel.RaiseEvent(nullptr);
    gm->ClearSaves();
    // One frame is enough for a save that is due, so three would expose one that outlived
    // ClearSaves.
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(ProgressPath()));
}

TEST_F(FlowTest, FlagCapturedKillsThePlayersArmyWhicheverFlagFell) {
    Start();
    int kills = 0;
    // The hook holds a reference to a local, so it may only be called while this test body runs.
    gm->hooks.playerBaseFlagCaptured = [&kills] { ++kills; };
    gm->FlagCaptured(Team::Enemy);
    gm->FlagCaptured(Team::Player);
    EXPECT_EQ(kills, 2);
}

TEST_F(FlowTest, ManagersStartInStartUpOrder) {
    // SettingsManager publishes the stored switches before the first level set-up.
    struct Probe {
        Log* log;
        void Volume(bool) { log->push_back("volume"); }
        void Vibration(bool) { log->push_back("vibration"); }
        void Init() { log->push_back("init"); }
    };
    Log log;
    Probe probe{&log};
    // Subscribed before Start, because all three events are raised during it.
    channels.VolumeStateChannel.Subscribe(&probe, &Probe::Volume);
    channels.VibrationStateChannel.Subscribe(&probe, &Probe::Vibration);
    channels.InitializeStateChannel.Subscribe(&probe, &Probe::Init);
    Start();
    EXPECT_EQ(log, (Log{"volume", "vibration", "init"}));
}

TEST_F(FlowTest, CreationPreparesTheTweenPoolOnce) {
    Build();
    engine::tween::TweenManager* made = engine::tween::TweenManager::Of(*scene);
    ASSERT_NE(made, nullptr) << "the scene had none, so the manager adds it";

    engine::tween::TweenManager* given = nullptr;
    // The callback adds its own pool to the new scene before the manager looks for one. The scene
    // owns the pool; given only remembers its address for the comparison.
    Build([&given](engine::Scene& s) { given = &s.AddSubsystem<engine::tween::TweenManager>(1, 1); });
    EXPECT_EQ(engine::tween::TweenManager::Of(*scene), given) << "an existing pool is reused, not doubled";
}
