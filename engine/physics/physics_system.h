#pragma once
// The engine system that steps the physics world once per fixed step and then sends trigger
// notifications. Fixed steps only run while the time scale is above 0, so physics stands still
// when the game is paused that way.
#include <memory>

#include "engine/core/world.h"

namespace qv {

namespace physics_internal {
class PhysicsWorld;
}

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The system of the current world, created on first use; none without a world or while the
    /// world is quitting.
    static PhysicsSystem* Get();
    /// The system of the current world if it has one.
    static PhysicsSystem* Find();

    void FixedStep(float dt) override;
    void Shutdown() override;
    /// Before the other systems' fixed steps, so they see this step's poses.
    int order() const override { return -100; }

    /// Bullet world and bookkeeping; null after Shutdown.
    physics_internal::PhysicsWorld* world() const { return world_.get(); }

private:
    std::unique_ptr<physics_internal::PhysicsWorld> world_;
};

}  // namespace qv
