#pragma once

// The game scene played the way a player does, one call per action: fingers go through the
// scripted input back end as touches (so they take the finger's path through the touch
// controller), buttons call what the buttons call. `play --script` and `autoplay` both
// drive the game through it.
#include "engine/core/MathUtil.h"
#include "engine/input/InputTypes.h"
#include "tools/GameStateJson.h"
#include "ui/UIManager.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

struct GameWorld;
namespace engine {
class Scene;
class ScriptedInput;
} // namespace engine

class PlayDriver {
public:
    static constexpr float kFrameSeconds = 1.f / 30.f;
    // Moved frames of a drag (and of each leg of a swipe): enough for the finger to pass the
    // slots in between.
    static constexpr int kDragSteps = 8;
    // The win panel opens this long after the win is announced (the interface's rule).
    static constexpr float kWinPanelDelay = UIManager::kWinPanelDelay;

    enum class Buy { Bought, NotShowing, NotEnoughCoins, NoEmptySlot, Hidden };
    // What a press of a button did: the click ran, or why not.
    enum class Press { Clicked, NoSuchButton, Hidden, Covered, NotInteractable };
    enum class Drag { Done, NoSuchSlot, NoCamera };

    explicit PlayDriver(GameWorld& world);
    ~PlayDriver();
    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    // One frame of kFrameSeconds.
    void Frame();
    // Runs after every frame when set (the screenshot command renders from here).
    std::function<void()> afterFrame;
    // Frames until this much game time has passed (whole frames, rounded up).
    void Wait(float seconds);

    // Taps the button of that designer name at its on-screen centre through the widget
    // raycast: a button that is hidden, covered by another widget or not interactable does
    // nothing (a covered one's tap lands on what covers it). Of several buttons of the name
    // (each result panel has a Claim), the one showing. One frame passes.
    Press PressButton(std::string_view name);
    // The toasts shown so far (a press that showed one changed this).
    unsigned ToastCount() const;
    // The buy buttons, pressed: with the coins for the price, the unit goes to the first
    // free usable slot; a purchase that fails shows its toast (ToastText) and changes
    // nothing. The buttons show only from the level's set-up to the fight. One frame passes.
    Buy BuyUnit(bool drone);
    // The toast a failed purchase shows ("No more empty slot!", "Ad is not available."), or
    // empty.
    static std::string_view ToastText(Buy result);

    // One finger from slot `from` to slot `to`: down on the first, moved along the line, up
    // on the second; runs until the drop has reached the unit's body.
    Drag DragSlots(int from, int to);
    // One finger along screen points (pixels, origin bottom-left), lifted at the last.
    void Swipe(std::span<const engine::Vec2> path);
    // Down and up at one screen point.
    void Tap(engine::Vec2 point);
    // Pressed and released, one frame each.
    void PressKey(engine::Key key);
    // Marks a pop-up as showing (touches on the battlefield do nothing) or gone. Stands in
    // for the pop-ups of the user interface; the interface's own answer still counts.
    void SetPopUp(bool showing);

    // With the tutorial on: a button the current step hides (buy, fight, claim, no thanks)
    // is not there to press.
    bool ButtonShowing(std::string_view name) const;

    // The Fight button; false (and nothing happens) when it is not showing.
    bool Fight();
    // The result panel's buttons; false (and nothing happens) when no panel is showing or
    // the button cannot be pressed yet (no thanks shows itself a few seconds late).
    Press Claim();
    Press NoThanks();

    // --- Ads (only when the scene has them) ---------------------------------------------
    enum class AdAnswer { Watch, Close, Fail };
    bool AdsOn() const;
    // The person at the full-screen ad on screen: watched to the end (a rewarded ad earns
    // its reward) and closed, closed early, or the ad breaks off. False when no ad shows.
    // Two frames pass: the network answers at the end of the first, the game hears it in
    // the second.
    bool AnswerAd(AdAnswer answer);
    // The device's internet access (the platform's reachability); one frame passes.
    void SetOnline(bool online);
    // A rewarded ad is available, as the game last heard it.
    bool RewardedReady() const { return m_rewardedReady; }
    // Rewarded ads that ended with the reward earned, as the game heard them.
    int RewardsPaid() const { return m_rewardsPaid; }
    // Full-screen ads that reached the screen.
    int AdsShown() const;
    // "interstitial", "rewarded", or empty.
    std::string AdShowing() const;

    bool ResultPanelShowing() const;
    // The panel of the first lost fight (a tutorial step shows it in place of the result).
    bool FirstLossShowing() const;
    // Whether the showing result panel's claim / no-thanks button can be pressed.
    bool ClaimReady() const;
    bool NoThanksReady() const;
    // Whether the last result announced since the last claim or decline was a win or a loss.
    bool ResultAnnounced() const { return m_announced; }
    bool ResultWon() const { return m_won; }
    int SlotCount() const;

    // One JSON line (no newline) with level, coin, state, TotalTank, TotalDrone, the unlock
    // record, the slot record, both armies and the interface ("ui"); with ads, "ads":
    // {rewardedReady, showing, online}. A unit's "health" is its current health during the
    // fight and its full health otherwise, as the battle bar counts it.
    std::string StateJson() const;

    // A player closes the unlock pop-up (which covers the field) before touching the field or
    // the main screen again: the field and shop commands tap its close button first when it
    // shows. No frame passes. `press` does not: a script that presses sees what covers.
    void CloseUnlockPopUp();

private:
    void FlushInput();
    void OnWin();
    void OnLose();
    void OnRewardedAvailable(bool available) { m_rewardedReady = available; }
    void OnRewardedReturn(bool earned) { m_rewardsPaid += earned; }

    GameWorld& m_world;
    engine::Scene& m_scene;
    engine::ScriptedInput* m_input = nullptr;
    bool m_popUp = false;
    // The touch controller's own pop-up test, kept while the driver adds its mark.
    std::function<bool()> m_uiVisible;
    bool m_announced = false;
    bool m_won = false;
    bool m_rewardedReady = false;
    int m_rewardsPaid = 0;
};
