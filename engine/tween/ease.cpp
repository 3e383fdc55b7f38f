/*
 * Turns a tween's time fraction into value progress, one closed formula per curve, with no state
 * kept between calls. Evaluate settles both ends first, then picks the formula by switch. In
 * curves start slowly, Out curves mirror them as 1 - In(1 - t), and InOut curves join a half-size
 * copy of each at t = 0.5. The bounce curves all build on OutBounce.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/math.h"

namespace qv {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, each shifted so that neighbours meet at 1. At t = 1/d the
// first gives n/(d*d) = 1, and the second gives 0.25 + 0.75 = 1. Changing n, d or an offset alone
// makes the curve jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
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

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve; the formulas alone leave rounding crumbs there.
    if (!(t > 0)) return 0;
    // NaN has already returned 0, so the formulas only see t strictly between 0 and 1.
    if (t >= 1) return 1;
    switch (ease) {
        // No user function is reached from here, so Custom is plain linear.
        case Ease::Linear:
        case Ease::Custom:
            return t;
        case Ease::InSine:
            return 1 - Cos(t * kPi / 2);
        case Ease::OutSine:
            return Sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(Cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::InBack:
            // Dips below 0 early on: t = 0.5 gives about -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBackInOut;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((c + 1) * u - c) / 2;
            }
            float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic: {
            constexpr float c = 2 * kPi / 3;
            return -std::exp2(10 * t - 10) * Sin((t * 10 - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2 * kPi / 3;
            return std::exp2(-10 * t) * Sin((t * 10 - 0.75f) * c) + 1;
        }
        case Ease::InOutElastic: {
            // The 11.125 shift puts the sine at -1 when t = 0.5, so both halves give 0.5 there.
            constexpr float c = 2 * kPi / 4.5f;
            float s = Sin((20 * t - 11.125f) * c);
            return t < 0.5f ? -(std::exp2(20 * t - 10) * s) / 2
                            : std::exp2(10 - 20 * t) * s / 2 + 1;
        }
    }
    // Reached only by a value outside the enumerators.
    return t;
}

}  // namespace qv
