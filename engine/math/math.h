#pragma once
// The engine's maths: glm types plus the game's conventions.
// World space: x right, y up, z forward. Euler angles are degrees applied roll (z), pitch (x),
// then yaw (y); positive yaw turns +z toward +x, positive pitch tilts the view down.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static Color Hex(unsigned rgb, float a = 1);
    Vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};
Color Lerp(const Color& a, const Color& b, float t);
/// Relative luminance of an sRGB colour as readability rules define it: 0 black .. 1 white.
float Luminance(const Color& c);
/// Contrast ratio of two opaque colours, 1 .. 21; text a player must read wants 4.5 or more.
float ContrastRatio(const Color& a, const Color& b);

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
}  // namespace Colors

namespace Vectors {
inline constexpr Vec3 Zero{0, 0, 0};
inline constexpr Vec3 One{1, 1, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Down{0, -1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Back{0, 0, -1};
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Left{-1, 0, 0};
}  // namespace Vectors

inline constexpr Quat QuatIdentity{1, 0, 0, 0};

/// Rotation from Euler degrees (roll z, then pitch x, then yaw y).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) {
    return Euler(e.x, e.y, e.z);
}
/// Euler degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& q);
/// Rotation whose +z is `forward` and whose +y is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vectors::Up);
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation that turns direction `from` onto `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
/// Angle between two directions in degrees, 0..180.
float Angle(const Vec3& a, const Vec3& b);
/// Radian trigonometry that gives the same bits on every CPU (engine/math/trig.cpp); whatever
/// feeds the game's state uses these rather than the C library's.
float Sin(float x);
float Cos(float x);
float Tan(float x);
float Atan2(float y, float x);
float Asin(float x);
float Acos(float x);
/// Spherical interpolation from `a` (t = 0) to `b` (t = 1) along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Rounds halves to even, as the game's arithmetic does.
double RoundHalfEven(double v);
bool Approximately(float a, float b);

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

}  // namespace qv
