#pragma once
// What every trigger on the road does first: check that the player's capsule entered, find its
// body and controller, and report feedback (task units, sounds, effects). Tests watch the
// feedback through the probes instead of the managers.
#include <functional>
#include <string>

#include "engine/math/math.h"

namespace qv {
class Collider;
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class Player;
class PlayerController;

/// The collider carries the player tag of GameConst.
bool IsPlayerCollider(const qv::Collider* other);
/// The body among the children of the entering object, or none.
Player* BodyOf(const qv::Collider* other);
/// The controller on the entering object (or among its children), or none.
PlayerController* ControllerOf(const qv::Collider* other);

/// Counts `quantity` units of a daily task type.
void CountTask(int taskType, int quantity = 1);
/// A named clip through the sound manager (which honours the sound switch).
void RoadSfx(const std::string& name, float volume = 1);
/// A named effect through the effect manager; none when destroyed at its end or missing.
qv::GameObject* RoadEffect(const std::string& name, qv::Transform* parent, bool destroyEnd,
                           float delay = 0);
/// A random point on the unit sphere, from the engine's random source.
qv::Vec3 RandomOnUnitSphere();
/// True when the game is in the city (gems and scalers count other task types there).
bool InCity();

/// Seams for tests: when set they are called in addition to the managers.
struct RoadFeedbackProbe {
    static inline std::function<void(int type, int quantity)> onTask;
    static inline std::function<void(const std::string& name)> onSound;
    static inline std::function<void(const std::string& name)> onEffect;
    static void Reset() {
        onTask = nullptr;
        onSound = nullptr;
        onEffect = nullptr;
    }
};

}  // namespace game
