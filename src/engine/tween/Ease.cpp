/*
 * Computes easing curves from normalised time, and the decaying swing used by punches. Evaluate
 * settles both ends first and then picks a formula, with OutBounce and Elastic serving the curves
 * that need more than one expression. PunchOffset stands apart: it takes progress that is already
 * eased and comes back to 0 instead of arriving at 1.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets the overshoot: OutBack peaks near 1.1 at about t = 0.58, and InBack dips to about -0.1.
constexpr float kBack = 1.70158f;
// InOutBack plays each half at half height, so the constant is raised to keep the overshoot near
// 0.1.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1. As n equals d * d, the first reaches 1 at t = 1/d; the others are
// centred on their low points of 0.75, 0.9375 and 0.984375. At t = 2/d the second gives 0.25 +
// 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d)
        return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine with a period of 0.3 in t under an exponential envelope. The envelope never reaches zero,
// so the ends are returned directly: at t = 0 the `in` formula would give about -0.0005.
float Elastic(float t, bool in) {
    if (t <= 0.f || t >= 1.f)
        return t <= 0.f ? 0.f : 1.f;
    constexpr float c = 2.f * kPi / 3.f;
    if (in)
        return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c);
    return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * c) + 1.f;
}

} // namespace

float Evaluate(Ease ease, float t) {
    // Exact ends, whatever rounding the curve has: a tween must land on its end value.
    if (t <= 0.f)
        return 0.f;
    if (t >= 1.f)
        return 1.f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.f) * 0.5f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.f - (1.f - t) * (1.f - t);
    // In-out curves squeeze the in curve into the first half and mirror it in the second. Both
    // formulas give 0.5 at t = 0.5, so there is no jump.
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) * 0.5f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) * 0.5f;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1.f - std::pow(1.f - t, 4.f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) * 0.5f;
    case Ease::InExpo:
        return t <= 0.f ? 0.f : std::exp2(10.f * t - 10.f);
    case Ease::OutExpo:
        return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
        if (t <= 0.f || t >= 1.f)
            return t;
        return t < 0.5f ? std::exp2(20.f * t - 10.f) * 0.5f : (2.f - std::exp2(-20.f * t + 10.f)) * 0.5f;
    case Ease::InBack:
        return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1.f;
        return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
        if (t < 0.5f)
            return (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) * 0.5f;
        return (std::pow(2.f * t - 2.f, 2.f) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) + 2.f) *
               0.5f;
    case Ease::InElastic:
        return Elastic(t, true);
    case Ease::OutElastic:
        return Elastic(t, false);
    case Ease::InOutElastic: {
        if (t <= 0.f || t >= 1.f)
            return t;
        constexpr float c = 2.f * kPi / 4.5f;
        const float s = std::sin((20.f * t - 11.125f) * c);
        return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * s) * 0.5f
                        : (std::exp2(-20.f * t + 10.f) * s) * 0.5f + 1.f;
    }
    case Ease::InBounce:
        // The in form is the out form turned round in both time and value.
        return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
    }
    // Reached only with a value that is none of the enumerators; it then acts as Linear.
    return t;
}

float PunchOffset(float t, int vibrato, float elasticity) {
    t = std::clamp(t, 0.f, 1.f);
    // sin(pi) is not exactly 0 in float, so the end is returned directly.
    if (t >= 1.f)
        return 0.f;
    // With vibrato 3 there are 4 half swings. At t = 0.375, x is 1.5 and k is 1, so the amplitude
    // is 0.75 at the top of the arch; k is odd, so elasticity 0.5 gives -0.375.
    const int swings = std::max(vibrato, 0) + 1;
    const float x = t * float(swings);
    // Keeps k on the last swing should the product round up to `swings`.
    const int k = std::min(int(x), swings - 1);
    // Each half swing is a sine arch; later ones shrink linearly so the end is at rest.
    const float amplitude = float(swings - k) / float(swings);
    const float arch = std::sin((x - float(k)) * kPi) * amplitude;
    return (k % 2 == 0) ? arch : -arch * std::clamp(elasticity, 0.f, 1.f);
}

} // namespace engine::tween
