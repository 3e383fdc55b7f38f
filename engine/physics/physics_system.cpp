/*
 * Ties the lifetime of a PhysicsWorld to a system held by the current World. Get adds that system
 * when it is missing, Find only looks, and the two free functions at the end unwrap them. After
 * Shutdown the pointer is null, so FixedStep does nothing.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/internal/physics_world.h"

namespace qv {

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics_internal::PhysicsWorld>()) {}

// Defined here because unique_ptr needs the complete PhysicsWorld type, which the header only
// declares.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Find() {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem* PhysicsSystem::Get() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (auto* s = w->GetSystem<PhysicsSystem>()) return s;
    if (w->quitting()) return nullptr;
    return w->AddSystem(std::make_unique<PhysicsSystem>());
}

void PhysicsSystem::FixedStep(float dt) {
    if (world_ && dt > 0) world_->Step(dt);
}

void PhysicsSystem::Shutdown() {
    // The world destroys its objects after this; their colliders must find nothing to leave.
    world_.reset();
}

namespace physics_internal {

PhysicsWorld* CurrentWorld() {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s ? s->world() : nullptr;
}

PhysicsWorld* ExistingWorld() {
    PhysicsSystem* s = PhysicsSystem::Find();
    return s ? s->world() : nullptr;
}

}  // namespace physics_internal
}  // namespace qv
