/*
 * Turns three channel events into tweens on the finger's layer. TapTap and DrawLine first call
 * Clear, so one animation replaces another, then place the holder and start an endless loop; both
 * fade the layer in if it was hidden. m_visible records the wanted state, not the current opacity,
 * and Clear leaves it alone. The channels stay subscribed from OnCreate to OnDestroy.
 */
#include "tutorial/FingerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"

#include <cmath>
#include <sstream>

namespace tw = engine::tween;

namespace {

constexpr float kRingScale = 2.5f;
constexpr float kPressScale = 0.9f;
constexpr float kTapSeconds = 0.3f;
constexpr float kSecondsPerPixel = 0.005f; // drags move 200 pixels a second
constexpr float kRadToDeg = 57.29578f;

// Default text forms: "(x, y, z)" and plain numbers.
std::string Text(engine::Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}
std::string Text(float f) {
    std::ostringstream s;
    s << f;
    return s.str();
}

} // namespace

namespace {
constexpr auto kListeners = Listen(&FingerController::FingerStateEventChannel, &FingerController::Show,
                                   &FingerController::TapTapEventChannel, &FingerController::TapTap,
                                   &FingerController::DrawLineEventChannel, &FingerController::DrawLine);
} // namespace

void FingerController::OnCreate() {
    SubscribeAll(this, kListeners);
}

void FingerController::OnDestroy() {
    UnsubscribeAll(this, kListeners);
}

void FingerController::Log(std::string_view line) const {
    if (log)
        log(line);
    else
        engine::Log::Info(line);
}

void FingerController::FadeTo(float target) {
    auto* tweens = tw::TweenManager::Of(scene());
    // Without a tween manager the opacity jumps to its target, so the layer still ends up shown or
    // hidden as asked.
    if (!tweens) {
        alpha = target;
        return;
    }
    // Not killed by Clear: a new fade starts from wherever the last one got to.
    tweens->Kill(&alpha);
    tweens->To(&alpha, target, kFadeSeconds).SetLink(*this);
}

void FingerController::Show(bool state) {
    m_visible = state;
    FadeTo(state ? 1.f : 0.f);
    if (!state)
        Clear();
}

// Each tween is killed before its scale is reset, or it could write over the reset value. A scale
// of 0 makes the ring vanish.
void FingerController::Clear() {
    m_tapping = false;
    mySequence.Kill();
    tw::Kill(*taptapCircle);
    taptapCircle->SetLocalScale(engine::Vec3(0.f));
    tw::Kill(*fingerImage);
    fingerImage->SetLocalScale(engine::Vec3(1.f));
    lineSize = {0.f, kLineThickness};
}

void FingerController::TapTap(engine::Vec3 pos, bool dim) {
    Clear();
    tutorialDim->SetActive(dim);
    if (!m_visible) {
        m_visible = true;
        FadeTo(1.f);
    }
    fingerHolder->SetPosition(pos);
    m_tapping = true;
    // Ring and picture share the same 0.3 s half-cycle, so the ring is widest just when the finger
    // is smallest.
    tw::ScaleTo(*taptapCircle, kRingScale, kTapSeconds).SetLoops(-1, tw::LoopType::Yoyo);
    tw::ScaleTo(*fingerImage, kPressScale, kTapSeconds).SetLoops(-1, tw::LoopType::Yoyo);
}

void FingerController::DrawLine(engine::Vec3 pos1, engine::Vec3 pos2) {
    tutorialDim->SetActive(false);
    // Screen points made by a camera can carry depth in z, which would lengthen the distance and
    // so the drag time. From (100, 100) to (400, 500) the distance is 500, the drag takes 2.5 s
    // and the angle is about 53 degrees.
    pos1.z = 0.f;
    pos2.z = 0.f;
    const float distance = glm::length(pos2 - pos1);
    const float duration = distance * kSecondsPerPixel;
    Log("pos1: " + Text(pos1) + ", pos2: " + Text(pos2) + ", distance: " + Text(distance) +
        ", duration: " + Text(duration));
    const engine::Vec3 targetDir = pos2 - pos1;
    const float angle = std::atan2(targetDir.y, targetDir.x) * kRadToDeg;
    lineRect->SetRotation(engine::Quat(glm::radians(engine::Vec3(0.f, 0.f, angle))));
    lineRect->SetPosition(pos1);
    lineSize = {0.f, kLineThickness};
    Log("targetDir: " + Text(targetDir) + ", angle: " + Text(angle));
    Clear();
    if (!m_visible) {
        m_visible = true;
        FadeTo(1.f);
    }
    fingerHolder->SetPosition(pos1);
    auto* tweens = tw::TweenManager::Of(scene());
    if (!tweens)
        return;
    engine::Transform* holder = fingerHolder;
    mySequence = tweens->CreateSequence();
    // The parts run one after another: 0.5 s wait, 0.5 s ring pulse, 0.5 s press, the drag, 1 s
    // hold, then a jump back to the start. A 500-pixel drag gives a loop of 5 s.
    mySequence.AppendInterval(0.5f)
        .Append(tw::PunchScale(*taptapCircle, engine::Vec3(kRingScale), 0.5f, 0, 0.f))
        .Append(tw::PunchScale(*fingerImage, engine::Vec3(-0.1f, -0.1f, 0.f), 0.5f, 0, 0.f))
        .Append(tw::MoveTo(*holder, pos2, duration).OnUpdate([this, holder, pos1] {
            lineSize = {glm::length(holder->position() - pos1), kLineThickness};
        }))
        .AppendInterval(1.f)
        .Append(tw::MoveTo(*holder, pos1, 0.f));
    mySequence.SetLoops(-1, tw::LoopType::Restart).SetLink(*this);
}

void FingerController::TapOnce(float /*tapSize*/, float animDuration) {
    taptapCircle->SetLocalScale(engine::Vec3(0.f));
    tw::PunchScale(*taptapCircle, engine::Vec3(kRingScale), animDuration, 0, 0.f);
}
