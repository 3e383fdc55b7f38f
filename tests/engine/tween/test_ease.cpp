/*
 * Checks the easing curves by calling Evaluate with a curve and a progress value. A table of
 * sample points pins the shape of the named curves within a small tolerance, a loop over the enum
 * demands exact end values and clamping, and a last test checks the midpoint of the in-out curves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace qv {
namespace {

struct EaseCase {
    Ease ease;
    // Printed when a check fails.
    const char* name;
    float t;
    float expected;
};

// Reference values of the standard curves at sample points.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.3f, 0.3f},
    {Ease::InQuad, "InQuad", 0.5f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.5f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.25f, 0.125f},
    {Ease::InOutQuad, "InOutQuad", 0.75f, 0.875f},
    {Ease::InCubic, "InCubic", 0.5f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.5f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.25f, 0.0625f},
    {Ease::InOutCubic, "InOutCubic", 0.75f, 0.9375f},
    {Ease::InSine, "InSine", 0.5f, 0.29289322f},
    {Ease::OutSine, "OutSine", 0.5f, 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.25f, 0.14644661f},
    {Ease::InExpo, "InExpo", 0.5f, 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.5f, 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.25f, 0.015625f},
    {Ease::InOutExpo, "InOutExpo", 0.5f, 0.5f},
    {Ease::InOutExpo, "InOutExpo", 0.75f, 0.984375f},
    {Ease::InBack, "InBack", 0.5f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.5f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.25f, -0.0996818f},
    {Ease::InOutBack, "InOutBack", 0.75f, 1.0996818f},
    {Ease::OutBounce, "OutBounce", 0.2f, 0.3025f},
    {Ease::OutBounce, "OutBounce", 0.5f, 0.765625f},
    {Ease::OutBounce, "OutBounce", 0.8f, 0.94f},
    {Ease::OutBounce, "OutBounce", 0.95f, 0.9845313f},
    {Ease::InBounce, "InBounce", 0.5f, 0.234375f},
    {Ease::InOutBounce, "InOutBounce", 0.25f, 0.1171875f},
    {Ease::InOutBounce, "InOutBounce", 0.75f, 0.8828125f},
    {Ease::InElastic, "InElastic", 0.5f, -0.015625f},
    {Ease::OutElastic, "OutElastic", 0.5f, 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.25f, 0.0119694f},
};

TEST(Ease, MatchesTheStandardCurvesAtSamplePoints) {
    // The tolerance allows for rounded reference values and float arithmetic. For example,
    // InOutQuad gives 2 * 0.25 * 0.25 = 0.125 at 0.25, and 1 - 0.125 = 0.875 at 0.75.
    for (const EaseCase& c : kCases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAndEndsExactly) {
    // Walks the enum by number, so it relies on values without gaps from 0 up to Custom; a curve
    // placed after Custom would not be visited.
    for (int e = 0; e <= int(Ease::Custom); ++e) {
        Ease ease = Ease(e);
        // Exact on purpose: the bare InExpo formula, 2^(10(t-1)), gives about 0.001 at 0, which
        // would make a tween jump as it starts.
        EXPECT_EQ(Evaluate(ease, 0), 0.f) << e;
        EXPECT_EQ(Evaluate(ease, 1), 1.f) << e;
        // Out of range clamps, so overshooting frame times never extrapolate.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.f) << e;
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.f) << e;
        // NaN fails every ordered comparison, so a clamp built from < and > alone could let it
        // through.
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.f) << e;
    }
}

TEST(Ease, SymmetricInOutCurvesPassThroughTheMiddle) {
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutExpo,
                   Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic})
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f) << int(e);
}

}  // namespace
}  // namespace qv
