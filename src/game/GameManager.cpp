#include "game/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SaveReport.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "game/save/GameData.h"
#include "game/save/SaveIO.h"

namespace {
// The channels GameManager listens to, each with its handler.
constexpr auto kListeners = Listen(&GameManager::RewardedAdReturnChannel, &GameManager::OnRewardedAdReturn,
                                   &GameManager::UnitSpawnedChannel, &GameManager::OnUnitSpawned);
} // namespace

using Velmo::Data::GameData;

namespace {
constexpr int kDefaultCoins = 250;
constexpr int kFreeRewardMaxLevel = 5; // up to this level claims pay without an ad
constexpr float kToastDuration = 3.f;
constexpr float kToastFadeIn = 0.5f;
constexpr float kToastFadeOut = 0.25f;
constexpr std::size_t kTweenCapacity = 200;
constexpr std::size_t kSequenceCapacity = 10;

std::string CoinText(double amount) {
    return "$" + Utils::ScoreShow(amount, "F0");
}

// A manager made by the singleton fallback has no channels; it must not crash for that.
void Raise(VoidEventChannelSO* channel) {
    if (channel)
        channel->RaiseEvent();
}
void Raise(BoolEventChannelSO* channel, bool value) {
    if (channel)
        channel->RaiseEvent(value);
}
} // namespace

void GameManager::OnCreate() {
    GameData::current = SaveIO::LoadData<GameData>(SAVE_FILE, SAVE_EXTENSION);
    if (!GameData::current)
        DefaultData();
    // Tweens are pooled; warm the pool so starting one during play does not allocate.
    if (auto* tweens = engine::tween::TweenManager::Of(scene()))
        tweens->Reserve(kTweenCapacity, kSequenceCapacity);
    else
        scene().AddSubsystem<engine::tween::TweenManager>(kTweenCapacity, kSequenceCapacity);
}

void GameManager::OnEnable() {
    SubscribeAll(this, kListeners);
}

void GameManager::OnDisable() {
    UnsubscribeAll(this, kListeners);
}

void GameManager::OnStart() {
    GameStateChange(::GameState::InitLevel);
}

void GameManager::OnPause(bool paused) {
    if (!paused)
        return;
    // The engine pauses once more on its way out; after ClearSaves that exit must not bring
    // the wiped file back. A real pause still saves, whatever canSave says: it is the last
    // moment a phone reliably gives us.
    if (m_quitAfterClear && engine::Application::quitRequested())
        return;
    SaveProgress();
}

void GameManager::OnDestroy() {
    if (canSave)
        SaveProgress();
}

void GameManager::OnUpdate() {
    // Not during a fight: a write allocates, and a fight's frames do not. The fight's own end
    // asks for a save anyway, once it has decided what there is to keep.
    if (m_saveDue && canSave && gameState != ::GameState::Fight &&
        (!m_lastSaveAt || std::chrono::steady_clock::now() - *m_lastSaveAt >= SAVE_INTERVAL))
        SaveProgress();
    // A failed write of any of the game's files is shown once; the file is named on stderr.
    if (auto news = engine::SaveReport::TakeNews(); news && hooks.toast)
        hooks.toast(*news, kToastDuration, kToastFadeIn, kToastFadeOut);
}

bool GameManager::SaveProgress() {
    m_saveDue = false;
    m_lastSaveAt = std::chrono::steady_clock::now();
    if (!GameData::current)
        return false;
    const std::string path = SaveIO::PathOf(SAVE_FILE, SAVE_EXTENSION);
    const std::error_code ec = SaveIO::SaveData(*GameData::current, SAVE_FILE, SAVE_EXTENSION);
    if (ec)
        engine::SaveReport::Failed("progress", path, ec);
    else
        engine::SaveReport::Saved(path);
    return !ec;
}

void GameManager::SaveSoon() {
    // Written at the next frame's update at the earliest: whatever asked (a purchase, a
    // claim) has finished changing the record by then.
    m_saveDue = true;
}

void GameManager::OnUnitSpawned(Unit* /*unit*/) {
    // The level set-up rebuilds the army from the record: nothing new to keep.
    if (gameState != ::GameState::InitLevel)
        SaveSoon();
}

void GameManager::GameStateChange(::GameState state) {
    const ::GameState previous = gameState;
    gameState = state;
    switch (state) {
    case ::GameState::InitLevel:
        // Claimed, declined or closed: the result is settled and paid (or waits for its ad).
        if (previous == ::GameState::Win || previous == ::GameState::Lose)
            SaveSoon();
        Raise(InitializeStateChannel);
        gameState = ::GameState::Idle;
        Raise(IdleStateChannel);
        break;
    case ::GameState::Idle:
        Raise(IdleStateChannel);
        break;
    case ::GameState::Fight:
        Raise(FightStateChannel, true);
        break;
    case ::GameState::Win:
        // Win listeners (the win screen's reward) already see the next level.
        GameData::current->IncreaseLevel();
        Raise(FightStateChannel, false);
        Raise(OnWinStateChannel);
        break;
    case ::GameState::Lose:
        Raise(FightStateChannel, false);
        Raise(OnLoseStateChannel);
        break;
    }
}

void GameManager::EndFight(::GameState fightState) {
    Velmo::Data::SaturatingIncrement(GameData::current->TotalLevelsPlayed);
    // Set silently now so the flag and the battle bar, which act only in Fight, stop at once.
    gameState = fightState;
    StartRoutine(Utils::DelayedAction(GameConstants::GAME_OVER_DELAY,
                                      [this, fightState] { GameStateChange(fightState); }));
}

void GameManager::InitLevel() {
    GameStateChange(::GameState::InitLevel);
}

void GameManager::ClaimReward() {
    EconomyManager* economy = EconomyManager::Instance();
    reward = economy->ClaimIncomeCalc(gameState);
    const GameData& data = *GameData::current;
    if (data.IsPremium || data.level <= kFreeRewardMaxLevel) {
        if (hooks.floatingText)
            hooks.floatingText(engine::Vec3(0.f), CoinText(reward), REWARD_TEXT_DURATION);
        economy->AddCoin(reward);
    } else {
        // Paid by OnRewardedAdReturn once the ad has closed.
        Raise(RewardedAdChannel);
    }
    GameStateChange(::GameState::InitLevel);
}

void GameManager::NoThanks() {
    const GameData& data = *GameData::current;
    if (!data.IsPremium && data.level > kFreeRewardMaxLevel && engine::Random::value() > 0.5f)
        Raise(InterstitialAdChannel);
    reward = EconomyManager::Instance()->RewardCalc(gameState);
    PayReward();
    GameStateChange(::GameState::InitLevel);
}

void GameManager::OnRewardedAdReturn(bool isRewardEarned) {
    if (isRewardEarned) {
        engine::Log::Info("OnRewardedUserEarnedReward!!!!!!");
    } else {
        if (hooks.toast)
            hooks.toast(std::string(GameConstants::ADS_NO_AVAIALBE), kToastDuration, kToastFadeIn,
                        kToastFadeOut);
        // The claim already moved the game on, so this is the plain reward of the new level.
        reward = EconomyManager::Instance()->RewardCalc(gameState);
    }
    PayReward();
    SaveSoon();
}

void GameManager::PayReward() {
    EconomyManager::Instance()->AddCoin(reward);
    if (hooks.floatingText)
        hooks.floatingText(engine::Vec3(0.f), CoinText(reward), REWARD_TEXT_DURATION);
}

void GameManager::FlagCaptured(Team /*teamFlag*/) {
    if (hooks.playerBaseFlagCaptured)
        hooks.playerBaseFlagCaptured();
}

void GameManager::ClearSaves() {
    canSave = false;
    engine::PreferenceStore& prefs = preferences ? *preferences : engine::PreferenceStore::Default();
    prefs.SetInt(TUTORIAL_INDEX_KEY, 0);
    prefs.Save();
    SaveIO::DeleteDataFile(SAVE_FILE, SAVE_EXTENSION);
    DefaultData();
    m_quitAfterClear = true;
    engine::Application::Quit();
}

void GameManager::DefaultData() {
    GameData data;
    data.level = 0;
    data.TotalLevelsPlayed = 0;
    data.coin = 0;
    data.AddCoin(kDefaultCoins);
    data.IsPremium = false;
    data.MaxUnLockedDroneLevel = 1;
    data.MaxUnLockedTankLevel = 1;
    GameData::current = std::move(data);
}
