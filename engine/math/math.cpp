#include "engine/math/math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace qv {

Color Color::Hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
}

namespace {
float LinearChannel(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float Luminance(const Color& c) {
    return 0.2126f * LinearChannel(c.r) + 0.7152f * LinearChannel(c.g) +
           0.0722f * LinearChannel(c.b);
}

float ContrastRatio(const Color& a, const Color& b) {
    float la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const float half = degrees * Deg2Rad * 0.5f;
    const Vec3 v = glm::normalize(axis) * Sin(half);
    return {Cos(half), v.x, v.y, v.z};
}

namespace {
// glm::angleAxis about a unit axis. No turn at all needs no sine or cosine: sin(±0) is ±0 and
// cos(±0) is 1, the library's own answers, so the quaternion is the same bit for bit.
Quat TurnAbout(float radians, const Vec3& unitAxis) {
    const float half = radians * 0.5f;
    if (half == 0) return Quat(1.f, unitAxis * half);
    return Quat(glm::cos(half), unitAxis * glm::sin(half));
}
}  // namespace

Quat Euler(float x, float y, float z) {
    // The axes are unit vectors already (normalizing them gives them back bit for bit); spinning
    // pickups turn through here every frame, most of them about one axis only.
    if (std::bit_cast<uint32_t>(x) == 0 && std::bit_cast<uint32_t>(z) == 0) {
        // About y alone (x and z exactly +0): the two products with the turns of no angle give
        // the turn about y back with +0 in x and z, as long as its sine and cosine are not zero
        // (checked on every float y).
        const float half = y * Deg2Rad * 0.5f;
        if (std::isfinite(half)) {
            const float c = glm::cos(half), s = glm::sin(half);
            if (c != 0 && s != 0) return Quat(c, 0.f, s, 0.f);
        }
    }
    return TurnAbout(y * Deg2Rad, Vectors::Up) * TurnAbout(x * Deg2Rad, Vectors::Right) *
           TurnAbout(z * Deg2Rad, Vectors::Forward);
}

static float Wrap360(float deg) {
    // fmod gives back any angle under a turn as it is: only larger ones need the division.
    float r = std::abs(deg) < 360.f ? deg : std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f - 1e-4f) r = 0;
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz.
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row r, col c) = m[c][r]
    float sinX = -m[2][1];
    sinX = Clamp(sinX, -1.f, 1.f);
    float x = Asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = Atan2(m[2][0], m[2][2]);
        z = Atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        y = Atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return QuatIdentity;
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right vector.
        r = glm::cross(std::abs(f.y) < 0.99f ? Vectors::Up : Vectors::Forward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    Quat to = b;
    float cosAngle = glm::dot(a, b);
    if (cosAngle < 0) {
        to = -b;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 1 - std::numeric_limits<float>::epsilon()) {
        // Nearly the same rotation: the arc is a straight line.
        return {glm::mix(a.w, to.w, t), glm::mix(a.x, to.x, t), glm::mix(a.y, to.y, t),
                glm::mix(a.z, to.z, t)};
    }
    const float angle = Acos(cosAngle);
    return (Sin((1 - t) * angle) * a + Sin(t * angle) * to) / Sin(angle);
}

float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}

float Angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0;
    return Acos(Clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * Rad2Deg;
}

double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}

}  // namespace qv
