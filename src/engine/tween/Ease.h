#pragma once

#include <cstdint>

namespace engine::tween {

// Easing curves over normalised time. Every curve maps 0 to 0 and 1 to 1; the back and
// elastic ones overshoot in between.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// Offset of a punch at eased progress t, as a fraction of the punch vector: swings out to 1,
// back past 0 by `elasticity` (0..1) of each swing, decaying, and is 0 again at t = 1.
// vibrato is the number of extra half swings after the first (0: one swing out and back).
float PunchOffset(float t, int vibrato, float elasticity);

} // namespace engine::tween
