#pragma once

// The animated finger of the tutorials, on a screen-space overlay layer whose world units are
// screen pixels. Steps never touch it: they raise three channels. TapTapEventChannel makes
// the finger sit on a point and tap there in a loop (pointing at a button, optionally with
// the rest of the screen dimmed), DrawLineEventChannel makes it press on one point and drag
// to another while a line grows behind it (showing a merge), FingerStateEventChannel(false)
// fades it out. Every animation is a tween.
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
} // namespace engine
class BoolEventChannelSO;
class TapTapEventChannelSO;
class V3V3EventChannelSO;

class FingerController : public engine::Component {
public:
    BoolEventChannelSO* FingerStateEventChannel = nullptr;
    TapTapEventChannelSO* TapTapEventChannel = nullptr;
    V3V3EventChannelSO* DrawLineEventChannel = nullptr;
    // The dimming overlay behind the finger.
    engine::GameObject* tutorialDim = nullptr;
    // The fingertip's carrier; the picture and the ring are its children.
    engine::Transform* fingerHolder = nullptr;
    engine::Transform* fingerImage = nullptr;
    engine::Transform* taptapCircle = nullptr;
    // The drag line: pivot at its start, rotated towards the fingertip; size = length x thickness.
    engine::Transform* lineRect = nullptr;
    engine::Vec2 lineSize{0.f, kLineThickness};
    // The layer's opacity (0 hidden, 1 shown); the layer starts hidden.
    float alpha = 0.f;

    static constexpr float kLineThickness = 20.f;
    static constexpr float kFadeSeconds = 0.5f;

    // Shown or fading in.
    bool IsVisible() const { return m_visible; }
    // Tapping on a point (TapTap), not dragging and not cleared since.
    bool IsTapping() const { return m_tapping; }
    // Where the log lines go: the engine's log unless a test listens.
    std::function<void(std::string_view)> log;

    void Show(bool state);
    void TapTap(engine::Vec3 pos, bool dim);
    void DrawLine(engine::Vec3 pos1, engine::Vec3 pos2);
    // Stops every finger animation (without completing it) and resets ring, picture and line.
    void Clear();
    // A single ring pulse; nothing in the game calls it.
    void TapOnce(float tapSize, float animDuration);
    void Line(engine::Vec3, engine::Vec3) {}

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void FadeTo(float target);
    void Log(std::string_view line) const;

    bool m_visible = false;
    bool m_tapping = false;
    engine::tween::Sequence mySequence;
};
