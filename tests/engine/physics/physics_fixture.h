/*
 * Makers place an object first and then add its component, handing back a plain pointer for the
 * test to adjust. Nothing advances until the test calls Step, which runs whole frames of the
 * fixture's world.
 */
#pragma once
// Small worlds for the physics tests: a fresh world per test, shape makers and a probe component
// that records the trigger notifications its object receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qv::testing {

// The count and lastOther are updated before the callback runs, so a callback already sees the
// event it is told of. Either callback may be left empty.
class TriggerProbe : public Component {
    QV_COMPONENT(TriggerProbe)
public:
    int enters = 0;
    int exits = 0;
    Collider* lastOther = nullptr;
    std::function<void(TriggerProbe&, Collider*)> onEnter, onExit;
    void OnTriggerEnter(Collider* other) override {
        ++enters;
        lastOther = other;
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider* other) override {
        ++exits;
        lastOther = other;
        if (onExit) onExit(*this, other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;  // exactly one fixed step per frame

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(kStep);
    }

    GameObject* Object(const char* name, const Vec3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go;
    }
    // The position is the box's centre and the size its full extent: depth 1 at z = 3.5 puts the
    // near face at z = 3.
    BoxCollider* Box(const char* name, const Vec3& position, const Vec3& size,
                     bool trigger = false) {
        auto* box = Object(name, position)->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    SphereCollider* Sphere(const char* name, const Vec3& position, float radius) {
        auto* s = Object(name, position)->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        return s;
    }
    Rigidbody* Body(Collider* c, bool kinematic = false, float mass = 1) {
        auto* rb = c->gameObject()->AddComponent<Rigidbody>();
        rb->SetKinematic(kinematic);
        rb->SetMass(mass);
        return rb;
    }
    /// A flat triangle-mesh floor at height `y`, `half` units each way, in 1-unit cells.
    MeshCollider* MeshFloor(float y = 0, int half = 10) {
        std::vector<Vec3> verts;
        std::vector<uint32_t> idx;
        // One more vertex than cells along a side: half = 10 gives 21 by 21 vertices for 20 by 20
        // cells.
        int n = half * 2 + 1;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                verts.emplace_back(float(x - half), 0, float(z - half));
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x) {
                // In the first cell of a 21-wide grid a, b, c, d are 0, 1, 21, 22. Both triangles
                // are wound so that their normals point up (+y).
                uint32_t a = uint32_t(z * n + x), b = a + 1, c = a + uint32_t(n), d = c + 1;
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        // The vertices stay at height 0; y is carried by the object's transform alone.
        auto* mc = Object("floor", Vec3(0, y, 0))->AddComponent<MeshCollider>();
        mc->SetMesh(std::move(verts), std::move(idx));
        return mc;
    }
    // The position is the capsule's middle, so the feet are 1 below it and it rests at about y =
    // 1.05 on a floor at 0.
    CharacterController* Character(const Vec3& position) {
        auto* cc = Object("runner", position)->AddComponent<CharacterController>();
        cc->radius = 0.5f;
        cc->height = 2;
        cc->skinWidth = 0.05f;
        return cc;
    }

    // Built with the fixture, before SetUp, since the makers name no world. A test that wants
    // another clears this first, so the old world is gone before the new one is constructed.
    std::unique_ptr<World> world = std::make_unique<World>();
};

}  // namespace qv::testing
