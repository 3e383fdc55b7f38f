#pragma once
// Fixed project constants (the class keeps its historical spelling).
namespace game {

struct GameConstanst {
    // Physics layers of the project.
    static constexpr int Gameplay = 8;
    static constexpr int Player = 9;
    static constexpr int Element = 10;
    static constexpr int Obstacle = 11;
    static constexpr int UILayer = 5;

    static constexpr const char* ObstacleTag = "Obstacle";
    static constexpr float FogStartDistanceNear = 80;
    static constexpr float FogEndDistanceNear = 150;
    static constexpr float FogStartDistanceFar = 80;
    static constexpr float FogEndDistanceFar = 150;
    static constexpr float FlyHeight = 5;
    static constexpr float StartPosition = 6;
    static constexpr int COIN_MUL_VALUE = 5;
    static constexpr float START_JUMP_VELOCITY = 10.5f;
    static constexpr float JUMP_GRAVITY = 16;
};

}  // namespace game
