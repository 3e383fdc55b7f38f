#include "game/bot/steering.h"

#include <algorithm>
#include <cmath>

#include "game/run/player_controller.h"

namespace game::bot {

float SteerPixels(const SteerState& s, float dt) {
    if (dt <= 0) return 0;
    // The sideways speed we want: proportional to the distance, capped below the run speed.
    const float wanted = std::clamp(3.0f * (s.targetX - s.x), -3.5f, 3.5f);
    const float error = wanted - s.xSpeed;
    // Letting go decays the speed by DEC_X a second; only push when that is not enough.
    if (std::abs(error) < PlayerController::DEC_X * dt * 1.5f) return 0;
    // force = 2 x pixels, clamped to 50..130; the speed changes by dt x force / MASS.
    const float force = std::clamp(std::abs(error) * PlayerController::MASS / dt, 50.f, 130.f);
    // Slides shorter than dt x MIN_TOUCH pixels do nothing, so the smallest push is 25 pixels.
    const float pixels = std::max(force * 0.5f, PlayerController::MIN_TOUCH * dt + 0.5f);
    return error > 0 ? pixels : -pixels;
}

}  // namespace game::bot
