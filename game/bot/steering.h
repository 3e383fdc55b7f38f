#pragma once
// Turns "be at x" into what a finger does: how many pixels to slide sideways this frame. The
// controller gains sideways speed while the finger slides more than a few pixels a frame and
// loses it slowly otherwise, so the bot slides one way to start a move and back to stop it.
namespace game::bot {

struct SteerState {
    float x = 0;       // the body's lateral position
    float xSpeed = 0;  // its sideways speed (the controller's x_speed)
    float targetX = 0;
};

/// Pixels to move the finger right (negative: left) this frame of `dt` seconds.
float SteerPixels(const SteerState& s, float dt);

}  // namespace game::bot
