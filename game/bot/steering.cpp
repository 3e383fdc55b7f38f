#include "game/bot/steering.h"

#include <algorithm>
#include <cmath>

#include "game/run/player_controller.h"

namespace game::bot {

float SteerPixels(const SteerState& s, float dt) {
    if (dt <= 0) return 0;
    // The sideways speed we want: one that letting go brakes to rest at the lane, so the
    // finger mostly slides one way per move and seldom has to slide back.
    const float d = s.targetX - s.x;
    const float brake = std::sqrt(2 * PlayerController::DEC_X * 0.7f * std::abs(d));
    const float wanted = std::copysign(std::min({brake, 4 * std::abs(d), 3.5f}), d);
    const float error = wanted - s.xSpeed;
    // Letting go decays the speed by DEC_X a second; only push when that is not enough.
    if (std::abs(error) < PlayerController::DEC_X * dt * 1.5f) return 0;
    // force = 2 x pixels, clamped to 50..130; the speed changes by dt x force / MASS.
    const float force = std::clamp(std::abs(error) * PlayerController::MASS / dt, 50.f, 70.f);
    // Slides shorter than dt x MIN_TOUCH pixels do nothing, so the smallest push is 25 pixels.
    const float pixels = std::max(force * 0.5f, PlayerController::MIN_TOUCH * dt + 0.5f);
    return error > 0 ? pixels : -pixels;
}

}  // namespace game::bot
