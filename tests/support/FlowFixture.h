#pragma once

// A scene with the game-flow managers built the way the game builds them, in a fresh data
// directory per test, plus a recorder of everything the managers announce.
#include "app/GameContext.h"
#include "app/scene/BuildGameFlow.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "foundation/GameChannels.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "game/GameManager.h"
#include "game/SettingsManager.h"
#include "game/save/GameData.h"
#include "game/save/SaveIO.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace flowtest {

using Velmo::Data::GameData;

inline std::string StateName(GameState s) {
    return GameStateName(s);
}

// Listens to every channel the flow raises and notes each raise with what the listener could
// see at that moment (game state and level).
struct Recorder {
    std::vector<std::string> log;
    std::vector<double> coinChanges;
    int forceUpdates = 0;
    int rewardedAdRequests = 0;
    int interstitialRequests = 0;

    void Note(const std::string& what) {
        std::string s = what;
        if (GameManager* gm = GameManager::Instance())
            s += "@" + StateName(gm->GameState());
        if (GameData::current)
            s += "/L" + std::to_string(GameData::current->level);
        log.push_back(s);
    }
    void OnInit() { Note("init"); }
    void OnIdle() { Note("idle"); }
    void OnFight(bool v) { Note(v ? "fight:true" : "fight:false"); }
    void OnWin() { Note("win"); }
    void OnLose() { Note("lose"); }
    void OnCoin(double v) {
        coinChanges.push_back(v);
        log.push_back("coin");
    }
    void OnForce() {
        ++forceUpdates;
        log.push_back("force");
    }
    void OnRewardedAd() { ++rewardedAdRequests; }
    void OnInterstitial() { ++interstitialRequests; }

    void Attach(GameChannels& ch) {
        ch.InitializeStateChannel.Subscribe(this, &Recorder::OnInit);
        ch.IdleStateChannel.Subscribe(this, &Recorder::OnIdle);
        ch.FightStateChannel.Subscribe(this, &Recorder::OnFight);
        ch.OnWinStateChannel.Subscribe(this, &Recorder::OnWin);
        ch.OnLoseStateChannel.Subscribe(this, &Recorder::OnLose);
        ch.OnCoinChangeChannel.Subscribe(this, &Recorder::OnCoin);
        ch.ForceUIUpdateChannel.Subscribe(this, &Recorder::OnForce);
        ch.RewardedAdChannel.Subscribe(this, &Recorder::OnRewardedAd);
        ch.InterstitialAdChannel.Subscribe(this, &Recorder::OnInterstitial);
    }
};

class FlowTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30.f;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir =
            std::filesystem::temp_directory_path() / ("slotfront-flow-" + std::to_string(::getpid()) + "-" +
                                                      info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Paths::SetPersistentDataPath(dataDir);
        GameData::current.reset();
        engine::Application::ResetQuit();
        engine::Application::settings() = engine::ApplicationSettings{};
        engine::Log::SetEnabled(true);
        engine::Random::Seed(1234);
    }

    void TearDown() override {
        scene.reset();
        prefs.reset();
        engine::Application::ResetQuit();
        std::filesystem::remove_all(dataDir);
    }

    // A new scene with the managers; the previous scene, if any, is torn down first (which
    // runs its save points).
    // `prepare` runs on the new scene before the managers are added.
    void Build(const std::function<void(engine::Scene&)>& prepare = {}) {
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        scene->MakeCurrent();
        if (prepare)
            prepare(*scene);
        ctx.scene = scene.get();
        ctx.channels = &channels;
        BuildGameFlow(ctx);
        gm = GameManager::Instance();
        prefs = std::make_unique<engine::PreferenceStore>(PrefsPath());
        gm->preferences = prefs.get();
        economy = EconomyManager::Instance();
        settings = SettingsManager::Instance();
    }
    // Builds and runs the first frame (starts: switches published, first level set up).
    void Start() {
        Build();
        scene->Frame(kFrame);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            scene->Frame(dt);
    }

    std::filesystem::path ProgressPath() const { return dataDir / "bin" / "400.dat"; }
    std::filesystem::path PrefsPath() const { return dataDir / "prefs.json"; }
    std::filesystem::path SettingsPath() const { return dataDir / "bin" / "settings.dat.dat"; }
    static std::optional<GameData> ReadProgress() { return SaveIO::LoadData<GameData>("400", ".dat"); }

    // Plays one fight from Idle to its announced end.
    void PlayFight(GameState result) {
        gm->GameStateChange(GameState::Fight);
        gm->EndFight(result);
        Frames(int(GameConstants::GAME_OVER_DELAY / kFrame) + 2);
    }

    std::filesystem::path dataDir;
    // Channels outlive the scene: its components unsubscribe while it is torn down.
    GameChannels channels;
    Recorder recorder;
    GameContext ctx;
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::Scene> scene;
    GameManager* gm = nullptr;
    EconomyManager* economy = nullptr;
    SettingsManager* settings = nullptr;
};

} // namespace flowtest
