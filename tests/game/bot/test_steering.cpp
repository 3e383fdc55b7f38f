// The finger the bot moves must bring the body to its lane and hold it there. The controller's
// sideways rule is stepped here as the run does it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/bot/steering.h"
#include "game/run/player_controller.h"

namespace game::bot {
namespace {

struct Lateral {
    float x = 0, speed = 0;

    // One frame of the run control's sideways part for a finger slide of `pixels`.
    void Step(float pixels, float dt) {
        float force = 0;
        if (pixels > dt * PlayerController::MIN_TOUCH) force = std::clamp(2 * pixels, 50.f, 130.f);
        if (pixels < -dt * PlayerController::MIN_TOUCH)
            force = std::clamp(2 * pixels, -130.f, -50.f);
        if (force != 0)
            speed += dt * force / PlayerController::MASS;
        else
            speed = speed > 0 ? std::max(0.f, speed - dt * PlayerController::DEC_X)
                              : std::min(0.f, speed + dt * PlayerController::DEC_X);
        speed = std::clamp(speed, -5.5f, 5.5f);
        x = std::clamp(x + dt * speed, -4.f, 4.f);
    }
};

TEST(Steering, ReachesAndHoldsEachLane) {
    const float dt = 1.f / 60.f;
    for (float target : {2.f, -2.f, 0.5f, -3.f, 4.f}) {
        SCOPED_TRACE(target);
        Lateral body;
        for (int frame = 0; frame < 90; ++frame)
            body.Step(SteerPixels({body.x, body.speed, target}, dt), dt);
        EXPECT_NEAR(body.x, target, 0.3f) << "within a second and a half";
        for (int frame = 0; frame < 60; ++frame)
            body.Step(SteerPixels({body.x, body.speed, target}, dt), dt);
        EXPECT_NEAR(body.x, target, 0.3f) << "and it stays";
        EXPECT_LT(std::abs(body.speed), 1.f);
    }
}

TEST(Steering, HoldsStillWhenOnTheLane) {
    EXPECT_EQ(SteerPixels({1.f, 0.f, 1.f}, 1.f / 60.f), 0.f);
    EXPECT_EQ(SteerPixels({1.f, 0.f, 1.f}, 0.f), 0.f) << "a paused frame slides nothing";
}

}  // namespace
}  // namespace game::bot
