#pragma once
// Tags the game's code compares against.
namespace game {

struct Tags {
    /// The tag of the main camera.
    static constexpr const char* MainCamera = "MainCamera";
};

}  // namespace game
