#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/math/math.h"

namespace qv {
namespace {

constexpr float kPiF = 3.14159265358979f;

// Distance in units in the last place between two finite floats of the same sign.
int64_t UlpDistance(float a, float b) {
    auto key = [](float f) {
        const int64_t i = std::bit_cast<int32_t>(f);
        return i < 0 ? std::numeric_limits<int32_t>::min() - i : i;
    };
    return std::abs(key(a) - key(b));
}

struct Sweep {
    const char* name;
    std::function<float(float)> ours;
    std::function<double(double)> truth;  // the C library in double, far closer than a float ulp
    float from, to;
};

// Each function, over its whole useful range and well beyond a turn, stays within one unit in
// the last place of the true value.
TEST(Trig, EveryFunctionIsWithinOneUlpOfTheTrueValue) {
    const Sweep sweeps[] = {
        {"Sin", Sin, [](double x) { return std::sin(x); }, -2000.f, 2000.f},
        {"Cos", Cos, [](double x) { return std::cos(x); }, -2000.f, 2000.f},
        {"Tan", Tan, [](double x) { return std::tan(x); }, -20.f, 20.f},
        {"Asin", Asin, [](double x) { return std::asin(x); }, -1.f, 1.f},
        {"Acos", Acos, [](double x) { return std::acos(x); }, -1.f, 1.f},
        {"Atan2(x, 0.7)", [](float x) { return Atan2(x, 0.7f); },
         [](double x) { return std::atan2(x, double(0.7f)); }, -50.f, 50.f},
        {"Atan2(0.3, x)", [](float x) { return Atan2(0.3f, x); },
         [](double x) { return std::atan2(double(0.3f), x); }, -50.f, 50.f},
        {"Atan2(-0.3, x)", [](float x) { return Atan2(-0.3f, x); },
         [](double x) { return std::atan2(-double(0.3f), x); }, -50.f, 50.f},
    };
    constexpr int kSteps = 40000;
    for (const Sweep& s : sweeps) {
        for (int i = 0; i <= kSteps; ++i) {
            const float x = s.from + (s.to - s.from) * float(i) / float(kSteps);
            const float got = s.ours(x), want = float(s.truth(x));
            if (want == 0 || std::signbit(got) != std::signbit(want)) {
                ASSERT_NEAR(got, want, 1e-7f) << s.name << "(" << x << ")";
                continue;
            }
            ASSERT_LE(UlpDistance(got, want), 1)
                << s.name << "(" << x << ") = " << got << ", the true value is " << want;
        }
    }
}

// The exact answers and the edges: quadrant signs, zeros, the ends of asin and acos, and what
// lies outside their domain.
TEST(Trig, EdgesAndSpecialValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"Sin(0)", Sin(0), 0},
        {"Cos(0)", Cos(0), 1},
        {"Sin(pi/2)", Sin(kPiF / 2), 1},
        {"Cos(pi)", Cos(kPiF), -1},
        {"Sin(-pi/2)", Sin(-kPiF / 2), -1},
        {"Sin(3pi/2)", Sin(3 * kPiF / 2), -1},
        {"Tan(pi/4)", Tan(kPiF / 4), 1},
        {"Tan(-pi/4)", Tan(-kPiF / 4), -1},
        {"Atan2(0, 1)", Atan2(0, 1), 0},
        {"Atan2(0, -1)", Atan2(0, -1), kPiF},
        {"Atan2(-0, -1)", Atan2(-0.f, -1), -kPiF},
        {"Atan2(1, 0)", Atan2(1, 0), kPiF / 2},
        {"Atan2(-1, 0)", Atan2(-1, 0), -kPiF / 2},
        {"Atan2(0, 0)", Atan2(0, 0), 0},
        {"Atan2(1, 1)", Atan2(1, 1), kPiF / 4},
        {"Atan2(1, -1)", Atan2(1, -1), 3 * kPiF / 4},
        {"Atan2(-1, -1)", Atan2(-1, -1), -3 * kPiF / 4},
        {"Atan2(inf, inf)", Atan2(inf, inf), kPiF / 4},
        {"Atan2(1, -inf)", Atan2(1, -inf), kPiF},
        {"Atan2(-inf, 3)", Atan2(-inf, 3), -kPiF / 2},
        {"Asin(1)", Asin(1), kPiF / 2},
        {"Asin(-1)", Asin(-1), -kPiF / 2},
        {"Acos(1)", Acos(1), 0},
        {"Acos(-1)", Acos(-1), kPiF},
        {"Acos(0)", Acos(0), kPiF / 2},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(std::signbit(Atan2(-0.f, 1))) << "Atan2(-0, 1) keeps the sign of y";
    for (float bad : {Asin(1.0001f), Acos(-1.0001f), Sin(inf), Cos(nan), Tan(-inf), Atan2(nan, 1),
                      Atan2(1, nan)})
        EXPECT_TRUE(std::isnan(bad));
}

// A recorded run replays bit for bit on every CPU only if these give the same bits everywhere:
// a digest of many results, the same on x86-64 and ARM64 (the ARM64 build runs this too).
TEST(Trig, ResultsAreTheSameBitsOnEveryCpu) {
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&](float f) { digest = (digest ^ std::bit_cast<uint32_t>(f)) * 1099511628211ull; };
    for (int i = 0; i < 20000; ++i) {
        const float x = float(i - 10000) * 0.0137f;
        mix(Sin(x));
        mix(Cos(x));
        mix(Tan(x * 0.1f));
        mix(Atan2(x, 1.3f - x * 0.25f));
        mix(Asin(float(i) / 20000.f));
        mix(Acos(float(i - 10000) / 10000.f));
    }
    EXPECT_EQ(digest, 0xb35e5b5d4daf16e4ull) << std::hex << "digest 0x" << digest;
}

TEST(Trig, SlerpTakesTheShorterArcAndKeepsItsEnds) {
    const Quat a = Euler(0, 10, 0), b = Euler(0, 100, 0);
    EXPECT_NEAR(ToEuler(Slerp(a, b, 0)).y, 10, 1e-3f);
    EXPECT_NEAR(ToEuler(Slerp(a, b, 1)).y, 100, 1e-3f);
    EXPECT_NEAR(ToEuler(Slerp(a, b, 0.5f)).y, 55, 1e-3f);
    // -b is the same rotation; the way there is still the 90 degrees, not the 270.
    EXPECT_NEAR(ToEuler(Slerp(a, -b, 0.5f)).y, 55, 1e-3f);
    // Nearly equal rotations fall back to a straight line and stay unit length.
    const Quat c = Euler(0, 10.0001f, 0);
    EXPECT_NEAR(glm::length(Slerp(a, c, 0.5f)), 1, 1e-6f);
    EXPECT_NEAR(ToEuler(Slerp(a, c, 0.5f)).y, 10.00005f, 1e-3f);
}

TEST(Trig, EulerIsTheProductOfItsThreeAxisTurns) {
    // Turns about one or two axes (spinning pickups) and turns too small to see must come out
    // as the full product bit for bit: recorded runs replay on the exact poses.
    const Vec3 cases[] = {{0, 0, 0},
                          {0, 137.5f, 0},
                          {-0.f, 90, -0.f},
                          {0, -0.f, 0},
                          {-0.f, -0.f, -0.f},
                          {12, 0, 0},
                          {0, 0, -33},
                          {5, 360, -0.f},
                          {-45, 30, 60},
                          {0.5f, 0, 0},
                          {0, -0.25f, 1e-3f},
                          // About y alone: a half and a whole turn (a sine or cosine near
                          // zero), large and tiny angles, no angle, no number.
                          {0, 180, 0},
                          {0, 360, 0},
                          {0, -720, 0},
                          {0, 1e30f, 0},
                          {0, 1e-40f, 0},
                          {0, 0, 0},
                          {0, INFINITY, 0},
                          {0, 33.3f, -0.f}};
    const auto bits = [](const Quat& q) {
        return std::array<uint32_t, 4>{std::bit_cast<uint32_t>(q.w), std::bit_cast<uint32_t>(q.x),
                                       std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z)};
    };
    for (const Vec3& e : cases) {
        const Quat full = glm::angleAxis(e.y * Deg2Rad, Vectors::Up) *
                          glm::angleAxis(e.x * Deg2Rad, Vectors::Right) *
                          glm::angleAxis(e.z * Deg2Rad, Vectors::Forward);
        EXPECT_EQ(bits(Euler(e.x, e.y, e.z)), bits(full)) << e.x << "," << e.y << "," << e.z;
    }
}

}  // namespace
}  // namespace qv
