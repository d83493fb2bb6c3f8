#pragma once

// What the result panels show: the amounts of the win and lose panels with their spinning
// arrows, the no-thanks button that shows itself late, the panel after the first loss, and
// two decorations (a spinner, a pulse).
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <random>

class BoolEventChannelSO;
class VoidEventChannelSO;
class TapTapEventChannelSO;
class UIManager;
namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
} // namespace engine::ui

class WinUI : public engine::Component {
public:
    engine::ui::Text* textGold = nullptr;
    engine::ui::Text* textClaim = nullptr;
    // The factor the claim pays, shown between the two amounts; optional.
    engine::ui::Text* textMultiplier = nullptr;
    engine::Transform* arrow = nullptr;
    double reward = 0.0;
    float rotateSpeed = 600.f;

protected:
    void OnEnable() override;
    void OnUpdate() override;
};

class LoseUI : public engine::Component {
public:
    engine::ui::Text* textGold = nullptr;
    engine::ui::Text* textClaim = nullptr;
    engine::ui::Text* textCenter = nullptr;
    engine::Transform* arrow = nullptr;
    float timerDelay = 0.2f;
    double reward = 0.0;
    float rotateSpeed = 10.f;
    float timer = 0.f;

    // Draws and shows a multiplier. A display only: it draws from a generator of its own, so
    // showing the panel never moves the game's one random sequence (the fights stay the
    // same whether or not a screen shows them).
    void CalcIncome();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    std::mt19937 m_display{0x5eed};
};

class NoThanksUI : public engine::Component {
public:
    engine::ui::Text* text = nullptr;
    engine::ui::Button* button = nullptr;
    float delay = 4.f;
    engine::Vec4 textColor{1.f};

    void Show();
    // The button and its label together: a label the player cannot press yet wears the
    // button's disabled tint, and turns to its own colour the moment it can be pressed.
    void SetPressable(bool pressable);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

class FirstLoseUI : public engine::Component {
public:
    BoolEventChannelSO* FirstLoseEventChannel = nullptr; // held; not listened to
    VoidEventChannelSO* FirstLoseNextButton = nullptr;   // raised by the next button
    TapTapEventChannelSO* TapTapEventChannel = nullptr;
    BoolEventChannelSO* FingerStateEventChannel = nullptr;
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    ::UIManager* UIManager = nullptr;
    engine::ui::RectTransform* nextButtonRect = nullptr;

    void SetState(bool state);
};

class RotatorUI : public engine::Component {
public:
    float rotateSpeed = 10.f;

protected:
    void OnUpdate() override;
};

class ScaleUI : public engine::Component {
public:
    engine::ui::RectTransform* targetElement = nullptr;
    float endValue = 1.1f;
    float duration = 0.7f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Turns a transform about its local forward axis (negative: clockwise on screen).
void SpinAboutForward(engine::Transform& t, float degrees);
