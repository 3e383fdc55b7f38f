#pragma once
// Easing curves: how a tween's progress (0..1 of time) maps to progress of its value.
#include <cstdint>

namespace qv {

/// The usual Penner curves. Every curve maps 0 to exactly 0 and 1 to exactly 1, so a tween lands
/// on its end value. `Custom` uses the function given to SetEase (linear when there is none).
enum class Ease : uint8_t {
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
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    Custom,
};

/// The curve's value at `t` (clamped to 0..1). Back and Elastic overshoot 0..1 in between.
float Evaluate(Ease ease, float t);

}  // namespace qv
