#pragma once

#include "engine/core/MathUtil.h"
#include "foundation/SceneSingleton.h"
#include "foundation/Team.h"
#include "game/GameState.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Camera;
class PreferenceStore;
} // namespace engine
class VoidEventChannelSO;
class BoolEventChannelSO;
class UnitEventChannelSO;
class Unit;

// Owns the game state and drives the state road of every level:
//   InitLevel -> Idle -> Fight -> Win | Lose -> (result screen) -> InitLevel ...
// Every state change is announced on the state channels; the rest of the game reacts to those
// rather than to this class. Also ends fights after GAME_OVER_DELAY, pays end-of-fight rewards
// (directly or after a rewarded ad) and writes the progress file at the save points
// (application pause, destruction, and soon after a settled result, a purchase or a merge).
//
// Inside this class the property GameState() hides the enum's name, hence ::GameState.
class GameManager : public SceneSingleton<GameManager> {
public:
    // Progress file: SAVE_FILE + SAVE_EXTENSION in the save folder.
    static constexpr std::string_view SAVE_FILE = "400";
    static constexpr std::string_view SAVE_EXTENSION = ".dat";
    static constexpr std::string_view TUTORIAL_INDEX_KEY = "TutorialIndex";
    static constexpr float REWARD_TEXT_DURATION = 3.f;
    // Between two saves of the progress that no pause or exit asked for: wall-clock time,
    // since it spares the disk (a headless run plays hours of game time in seconds).
    static constexpr std::chrono::milliseconds SAVE_INTERVAL{1000};

    // Channels (one shared asset per name; set before the object goes live).
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    VoidEventChannelSO* IdleStateChannel = nullptr;
    BoolEventChannelSO* FightStateChannel = nullptr;
    VoidEventChannelSO* OnLoseStateChannel = nullptr;
    VoidEventChannelSO* OnWinStateChannel = nullptr;
    BoolEventChannelSO* RewardedAdReturnChannel = nullptr; // listened to
    UnitEventChannelSO* UnitSpawnedChannel = nullptr;      // listened to: a purchase or a merge
    VoidEventChannelSO* InterstitialAdChannel = nullptr;
    VoidEventChannelSO* RewardedAdChannel = nullptr;

    // The scene's main camera; touch input, health bars and tutorials take it from here when
    // they are created. Set by the scene assembly once the camera exists.
    engine::Camera* MainCamera = nullptr;

    // Where ClearSaves resets the tutorial position; null means the game's store.
    engine::PreferenceStore* preferences = nullptr;

    // Whether destruction writes the progress file (ClearSaves turns it off).
    bool canSave = true;
    // Coins of the pending end-of-fight reward.
    double reward = 0.0;

    // Calls into systems that live elsewhere in the scene. Each may be left empty, in which
    // case that side effect is skipped (the flow itself does not depend on them).
    struct Hooks {
        // Floating text at a world position for `duration` s (VFXManager::DoFloatingText).
        std::function<void(engine::Vec3 position, const std::string& text, float duration)> floatingText;
        // Toast (ToastMessage::ShowText).
        std::function<void(const std::string& msg, float duration, float fadeIn, float fadeOut)> toast;
        // Every unit of the player's base dies (PlayerBase::FlagCaptured).
        std::function<void()> playerBaseFlagCaptured;
    };
    Hooks hooks;

    ::GameState GameState() const { return gameState; }

    // Enters `state` and announces it. InitLevel passes straight on to Idle within the call.
    void GameStateChange(::GameState state);
    // Ends the fight with Win or Lose: the state changes at once, the announcement follows
    // GAME_OVER_DELAY seconds of game time later. Callers call only while the state is Fight.
    void EndFight(::GameState fightState);
    void InitLevel();
    // Claim button of the result screens: pays the claim at once, or asks for a rewarded ad
    // that pays it later; then sets up the next level.
    void ClaimReward();
    // Decline button: pays the plain reward, may ask for an interstitial, sets up the next level.
    void NoThanks();
    void OnRewardedAdReturn(bool isRewardEarned);
    // Every unit of the player's base dies; the side is not consulted.
    void FlagCaptured(Team teamFlag);
    // Wipes the progress and the tutorial position, then quits.
    void ClearSaves();
    // Makes a new default record current (250 coins, level 0, unlocks at 1).
    void DefaultData();

    // Writes GameData::current to the progress file; false when the write failed (said on
    // standard error, and on screen once).
    bool SaveProgress();
    // Writes the progress at the next frame, or as soon as SAVE_INTERVAL has passed since the
    // last write: a crash then loses at most the last second of play.
    void SaveSoon();
    void OnUnitSpawned(Unit* unit);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

private:
    void PayReward();

    ::GameState gameState = ::GameState::InitLevel;
    bool m_quitAfterClear = false;
    bool m_saveDue = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastSaveAt;
};
