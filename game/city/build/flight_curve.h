#pragma once
// The arc that payment pickups and reward gems fly along: a cubic curve whose last two control
// points are both the end, so the object slows down as it arrives.
#include "engine/math/math.h"

namespace game {

/// The point at `t` (not clamped: a last step past 1 overshoots slightly, as the flights allow).
inline qv::Vec3 FlightPoint(const qv::Vec3& start, const qv::Vec3& control, const qv::Vec3& end,
                            float t) {
    const float u = 1 - t;
    return u * u * u * start + 3 * u * u * t * control + 3 * u * t * t * end + t * t * t * end;
}

/// The curve parameter of a flight; a flight of no duration is already there.
inline float FlightT(float flightTime, float duration) {
    return duration > 0 ? flightTime / duration : 1.f;
}

/// Advances a flight by `dt`; returns true on the step that reaches `duration`.
inline bool StepFlight(float& flightTime, float duration, float dt) {
    if (flightTime >= duration) return true;
    flightTime += dt;
    return flightTime >= duration;
}

}  // namespace game
