/*
 * These widgets fill and animate the result panels. The win and lose panels ask the economy for
 * the reward each time they are enabled, keep it, and derive the claim label from it; the lose
 * panel keeps drawing new multipliers on a timer. The decline button stays locked until a delay
 * and a fade have passed, and the first-loss step closes both panels and points the finger at its
 * next button. Anything delayed or looping that is started on showing is stopped on hiding, so it
 * can't act on a closed panel.
 */
#include "ui/ResultWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/GameConstants.h"
#include "ui/UIManager.h"
#include "ui/UiNumbers.h"

#include <cstdio>

using engine::Vec3;

namespace {

constexpr float kNoThanksAlpha = 0.7f;
constexpr float kNoThanksFade = 1.f;
constexpr float kTapDelay = 1.f;

// "$" and the amount; the text goes straight into the label.
void SetCoins(engine::ui::Text& label, double amount) {
    // The stack buffer serves the usual case; if AmountText returns false, the slower path builds
    // a string instead.
    char text[48];
    if (AmountText(amount, 0, text, "$"))
        label.SetText(text);
    else
        label.SetText("$" + Utils::ScoreShow(amount, "F0"));
}

double Reward(GameState state) {
    const EconomyManager* economy = EconomyManager::Instance();
    return economy ? economy->RewardCalc(state) : 0.0;
}

} // namespace

// The turn is added to the current rotation, so calls accumulate. Callers scale by the frame time:
// a speed of 90 at 60 frames a second gives 1.5 degrees a frame, and the minus sign makes it
// clockwise.
void SpinAboutForward(engine::Transform& t, float degrees) {
    t.SetLocalRotation(t.localRotation() * engine::math::AngleAxis(degrees, engine::math::kForward));
}

// --- WinUI ---------------------------------------------------------------------------------

void WinUI::OnEnable() {
    reward = Reward(GameState::Win);
    SetCoins(*textGold, reward);
    SetCoins(*textClaim, reward * GameConstants::WIN_BONUS_MULTIPLER);
    if (textMultiplier) {
        char text[16];
        std::snprintf(text, sizeof text, "X%d", int(GameConstants::WIN_BONUS_MULTIPLER));
        textMultiplier->SetText(text);
    }
}

void WinUI::OnUpdate() {
    SpinAboutForward(*arrow, -rotateSpeed * time().deltaTime());
}

// --- LoseUI --------------------------------------------------------------------------------

void LoseUI::OnEnable() {
    reward = Reward(GameState::Lose);
    SetCoins(*textGold, reward);
    // The first frame shows a multiplier and its amount, not what the panel held before.
    CalcIncome();
}

void LoseUI::OnUpdate() {
    SpinAboutForward(*arrow, -rotateSpeed * time().deltaTime());
    timer += time().deltaTime();
    if (timer > timerDelay) {
        // Restarts from zero and drops the overshoot, so draws are always more than timerDelay
        // apart.
        timer = 0.f;
        CalcIncome();
    }
}

void LoseUI::CalcIncome() {
    // Both ends are included. With a reward of 200 and a draw of 3 the labels read X3 and the text
    // for 600; reward itself is unchanged, so draws don't compound.
    const int n = std::uniform_int_distribution<int>(1, 5)(m_display);
    char text[8];
    std::snprintf(text, sizeof text, "X%d", n);
    textCenter->SetText(text);
    SetCoins(*textClaim, reward * n);
}

// --- NoThanksUI ----------------------------------------------------------------------------

void NoThanksUI::OnCreate() {
    if (text)
        textColor = text->color;
}

void NoThanksUI::OnEnable() {
    engine::Log::Info("NoThanksUI.OnEnable()");
    SetPressable(false);
    // A reveal still pending from an earlier showing is dropped: the wait starts anew.
    CancelInvoke("Show");
    Invoke("Show", delay, [this] { Show(); });
}

void NoThanksUI::Show() {
    if (!text)
        return;
    // If the fade didn't start, its completion won't come, so the button is unlocked at once
    // below.
    if (engine::tween::FadeTo(*text, kNoThanksAlpha, kNoThanksFade)
            .OnComplete([this] { SetPressable(true); })
            .IsActive())
        return;
    SetPressable(true);
}

void NoThanksUI::SetPressable(bool pressable) {
    if (button)
        button->interactable = pressable;
    if (!text)
        return;
    // Starts from the saved colour, not the current one, so repeated calls don't darken the text
    // further: 0.8 with a disabled tint of 0.5 gives 0.4 each time, and 0.8 again when pressable.
    engine::Vec4 look = textColor;
    if (!pressable && button)
        look *= engine::Vec4(engine::Vec3(button->disabledColor), 1.f);
    // The fade owns the alpha.
    text->color = {look.x, look.y, look.z, text->color.w};
}

void NoThanksUI::OnDisable() {
    engine::Log::Info("NoThanksUI.OnDisable()");
    CancelInvoke("Show");
    if (text) {
        // The fade is killed before the colour is restored, or it would go on changing the alpha
        // and unlock the button on a hidden panel.
        if (auto* tweens = engine::tween::TweenManager::Of(scene()))
            tweens->Kill(text);
        text->color = textColor;
    }
    if (button)
        button->interactable = false;
}

// --- FirstLoseUI ---------------------------------------------------------------------------

void FirstLoseUI::SetState(bool state) {
    engine::Log::Info(std::string("FirstLoseUI.SetState:") + (state ? "True" : "False"));
    gameObject().SetActive(state);
    if (state) {
        UIManager->HideWinPanel();
        UIManager->HideLosePanel();
        Invoke("Tap", kTapDelay, [this] {
            // Read when the delay ends, not when it starts, so the finger goes to where the button
            // is by then. The laid-out node's centre is preferred, with the transform's position
            // as the fallback.
            Vec3 at = nextButtonRect->transform().position();
            if (auto* events = engine::ui::EventSystem::Of(scene()))
                if (const engine::ui::UiNode* node = events->NodeOf(nextButtonRect->gameObject())) {
                    const engine::Vec2 c = node->Center();
                    at = {c.x, c.y, 0.f};
                }
            TapTapEventChannel->RaiseEvent(at, false);
        });
    } else {
        FingerStateEventChannel->RaiseEvent(false);
        // Drops a tap still waiting, which would otherwise bring the finger back after the step
        // has closed.
        CancelInvoke();
    }
}

// --- RotatorUI, ScaleUI ---------------------------------------------------------------------

void RotatorUI::OnUpdate() {
    SpinAboutForward(transform(), -rotateSpeed * time().deltaTime());
}

void ScaleUI::OnEnable() {
    if (!targetElement)
        return;
    // The pulse is 1.1 over 0.7 s whatever the fields say.
    engine::tween::ScaleTo(targetElement->transform(), 1.1f, 0.7f)
        .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void ScaleUI::OnDisable() {
    if (!targetElement)
        return;
    // The pulse loops without end, so it must be killed before the reset; the next showing then
    // starts from scale 1 again.
    engine::tween::Kill(targetElement->transform());
    targetElement->transform().SetLocalScale(Vec3(1.f));
}
