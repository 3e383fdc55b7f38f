// Rigid bodies: gravity, the four force modes, drag, constraints, kinematic following and
// pose write-back.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/reflection_json.h"

#include "engine/physics/internal/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace qv::testing {
namespace {

using RigidbodyTest = PhysicsTest;

// Runs small scenes through the physics step and compares poses, velocities and ray hits with
// numbers worked out from the step length of 0.02 s. Bodies are built by the fixture's helpers,
// changed through the body or its transform, and mostly read back after Step, where the simulation
// moves them. Where a test needs a fresh start in a loop or lambda, it drops the old world before
// making the next, so the two never live together. StagesOf reads the broad phase's own lists for
// the closing test, which checks where sleeping bodies are kept.
TEST_F(RigidbodyTest, GravityAfterOneStep) {
    auto* rb = Body(Sphere("ball", Vec3(0, 10, 0), 0.5f));
    Step();
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    // The new velocity is used for the move: -0.1962 * 0.02 puts the ball at 9.996076. Moving with
    // the old velocity would leave it at 10, outside the tolerance.
    EXPECT_NEAR(rb->transform()->position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-4f);
    Physics::SetGravity(Vec3(0, 0, 0));
    Step();
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, EachForceModeChangesVelocityByItsRule) {
    struct Row {
        ForceMode mode;
        float expected;  // x velocity after one step, a 10 unit push on a 2 kg body
    };
    const Row rows[] = {
        {ForceMode::Force, 10.f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.f * 0.02f},
        {ForceMode::Impulse, 10.f / 2},
        {ForceMode::VelocityChange, 10.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.mode));
        // At 2 kg the modes that divide by mass differ from those that do not: Force gives 0.1,
        // Acceleration 0.2, Impulse 5 and VelocityChange 10. At 1 kg they would match in pairs.
        auto* rb = Body(Sphere("ball", Vec3(0, 0, 0), 0.5f), false, 2);
        rb->SetUseGravity(false);
        Step();
        rb->AddForce(Vec3(10, 0, 0), row.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, row.expected, 1e-4f);
        Step();  // forces last one step only
        EXPECT_NEAR(rb->velocity().x, row.expected, 1e-4f);
        // Each row uses the origin again, so the ball has to go at once; one left until the end of
        // the frame could touch the next.
        DestroyImmediate(rb->gameObject());
    }
}

TEST_F(RigidbodyTest, SettingsChangedAfterTheFirstStepTakeEffectAtTheNext) {
    // A ball held in the air (kinematic, or without gravity), stepped once, then settings
    // change: after ten more steps it has fallen about a fifth of a unit, or stayed put.
    struct Row {
        const char* name;
        bool kinematic;
        std::function<void(Rigidbody*)> change;
        bool falls;
    };
    // Writes the setting through the reflected field's read function instead of the setter, so a
    // value arriving that way must reach the simulated body too. The captures are copies because
    // the returned function runs after this call has ended.
    auto byField = [](const char* field, Json value) {
        return [field, value](Rigidbody* rb) {
            ReadContext ctx;
            rb->Type().FindField(field)->read(rb, value, ctx);
        };
    };
    const Row rows[] = {
        {"made dynamic", true, [](Rigidbody* rb) { rb->SetKinematic(false); }, true},
        {"made dynamic by its field", true, byField("isKinematic", false), true},
        {"gravity on", false, [](Rigidbody* rb) { rb->SetUseGravity(true); }, true},
        {"gravity on by its field", false, byField("useGravity", true), true},
        {"frozen, gravity on", false,
         [](Rigidbody* rb) {
             rb->SetConstraints(FreezePositionY);
             rb->SetUseGravity(true);
         },
         false},
        {"frozen by its field, gravity on", false,
         [&](Rigidbody* rb) {
             byField("constraints", int(FreezePositionY))(rb);
             rb->SetUseGravity(true);
         },
         false},
    };
    float x = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        x += 5;
        auto* rb = Body(Sphere(row.name, Vec3(x, 10, 0), 0.5f), row.kinematic);
        if (!row.kinematic) rb->SetUseGravity(false);
        Step();
        row.change(rb);
        Step(10);
        // Ten steps of free fall add up to 0.1962 * 0.02 * (1 + 2 + ... + 10) = 0.216, well over
        // the 0.1 limit.
        float fell = 10 - rb->transform()->position().y;
        if (row.falls)
            EXPECT_GT(fell, 0.1f);
        else
            EXPECT_LT(fell, 1e-4f);
    }
}

TEST_F(RigidbodyTest, DragSlowsByItsFactorPerStep) {
    auto* rb = Body(Sphere("ball", Vec3(0, 0, 0), 0.5f));
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    Step();
    // Set after the first step so that exactly one step of drag acts on it: 10 / 1.02 = 9.804. A
    // factor of 1 - 0.02 would give 9.8, which the tolerance tells apart.
    rb->SetVelocity(Vec3(10, 0, 0));
    Step();
    EXPECT_NEAR(rb->velocity().x, 10 / (1 + 0.02f), 1e-3f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    auto* rb = Body(Sphere("ball", Vec3(0, 5, 0), 0.5f));
    rb->SetConstraints(FreezePositionY | FreezePositionX);
    Step();
    // The push has an x part that the constraint must swallow, while gravity, still on, pulls at
    // the frozen Y. The free z covers about 5 * 0.02 * 5 = 0.5.
    rb->AddForce(Vec3(5, 0, 5), ForceMode::VelocityChange);
    Step(5);
    Vec3 p = rb->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 5);
    EXPECT_GT(p.z, 0.3f);
}

TEST_F(RigidbodyTest, ABoxFallsOntoTheFloorAndRests) {
    Box("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto* rb = Body(Box("crate", Vec3(0, 2, 0), Vec3(1, 1, 1)));
    // The floor's top is at y = 0, so a crate of height 1 rests with its centre at 0.5. The drop
    // of 1.5 takes about 0.55 s, and 150 steps (3 s) leave the remainder for settling.
    Step(150);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
}

TEST_F(RigidbodyTest, ChildCollidersFormOneBodyAndMoveWithIt) {
    GameObject* root = Object("wall piece", Vec3(0, 5, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* a = GameObject::Create("a", root->transform());
    a->transform()->SetLocalPosition(Vec3(1, 0, 0));
    a->AddComponent<BoxCollider>();
    GameObject* b = GameObject::Create("b", root->transform());
    b->transform()->SetLocalPosition(Vec3(-1, 0, 0));
    b->AddComponent<BoxCollider>();
    Step(10);
    EXPECT_LT(a->transform()->position().y, 5);
    EXPECT_FLOAT_EQ(a->transform()->position().y, b->transform()->position().y);
    EXPECT_EQ(a->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // A ray finds the right piece of the compound.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-1, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, b->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(RigidbodyTest, AKinematicBodyMovedByItsTransformCarriesItsChildColliders) {
    GameObject* root = Object("lift", Vec3(0, 0, 0));
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* deck = GameObject::Create("deck", root->transform());
    deck->transform()->SetLocalPosition(Vec3(2, 0, 0));
    deck->AddComponent<BoxCollider>();
    Step(3);
    // Only the root is moved; the deck keeps its local x of 2 and should end at (2, 0, 5).
    // Applying the move both through the hierarchy and through the body would put it at z = 10,
    // which the second ray looks for.
    root->transform()->SetPosition(Vec3(0, 0, 5));
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(2, 20, 5), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, deck->GetComponent<BoxCollider>());
    EXPECT_FALSE(Physics::Raycast(Vec3(2, 20, 10), Vec3(0, -1, 0), hit)) << "not twice as far";
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    // Pushed while it settles, and once it has fallen asleep (woken by the touch).
    for (int rest : {20, 200}) {
        SCOPED_TRACE(rest);
        world = nullptr;
        world = std::make_unique<World>();
        Box("floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        auto* pusher = Body(Box("pusher", Vec3(-3, 0.5f, 0), Vec3(1, 1, 3)), true);
        auto* crate = Body(Box("crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1)));
        Step(rest);
        EXPECT_EQ(crate->IsSleeping(), rest == 200);
        // The faces start 2 apart, so 40 moves of 0.05 close the gap and the last 10 push. The
        // pusher ends at x = -0.5 with its face at 0, which leaves the crate's centre near 0.5.
        for (int i = 0; i < 50; ++i) {
            pusher->transform()->Translate(Vec3(0.05f, 0, 0), true);
            Step();
        }
        EXPECT_NEAR(pusher->position().x, -0.5f, 1e-4f);
        EXPECT_GT(crate->transform()->position().x, 0.4f);
    }
}

TEST_F(RigidbodyTest, MovePositionMovesAKinematicBodyAtTheNextStep) {
    auto* rb = Body(Sphere("lift", Vec3(0, 0, 0), 0.5f), true);
    Step();
    rb->MovePosition(Vec3(0, 3, 0));
    EXPECT_EQ(rb->transform()->position(), Vec3(0, 0, 0));
    Step();
    EXPECT_NEAR(rb->transform()->position().y, 3, 1e-5f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndFadesWithDistance) {
    auto* near = Body(Sphere("near", Vec3(1, 0, 0), 0.2f));
    auto* far = Body(Sphere("far", Vec3(0, 0, 3), 0.2f));
    auto* outside = Body(Sphere("outside", Vec3(0, 0, -6), 0.2f));
    for (auto* rb : {near, far, outside})
        rb->SetUseGravity(false);
    Step();
    // The strength falls off linearly from the centre: 10 * (1 - 1/5) = 8 for near and 10 * (1 -
    // 3/5) = 4 for far, while 6 is beyond the radius of 5 and gets nothing. No step follows, as a
    // velocity change shows in velocity() at once.
    for (auto* rb : {near, far, outside})
        rb->AddExplosionForce(10, Vec3(0), 5, 0, ForceMode::VelocityChange);
    EXPECT_NEAR(near->velocity().x, 8, 1e-3f);
    EXPECT_NEAR(far->velocity().z, 4, 1e-3f);
    EXPECT_EQ(outside->velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    auto* crate = Box("crate", Vec3(0, 5, 0), Vec3(1, 1, 1));
    auto* rb = Body(crate);
    Step(5);
    Destroy(rb);
    Step();  // the body goes at the end of this frame
    // Read after the step in which the body went, since it may still have fallen during that one.
    float y = crate->transform()->position().y;
    Step(5);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, y);
    EXPECT_EQ(crate->attachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, crate);
}

TEST_F(RigidbodyTest, SameInputsGiveTheSameRun) {
    auto run = [this] {
        world = nullptr;
        world = std::make_unique<World>();
        Box("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        std::vector<Rigidbody*> bodies;
        // Each box is set off sideways from the one below, so the pile topples into many contacts,
        // where a change in processing order would show.
        for (int i = 0; i < 10; ++i)
            bodies.push_back(Body(Box("piece", Vec3(0.3f * i, 1 + i * 1.1f, 0.1f * i), Vec3(1))));
        Step();
        bodies[0]->AddExplosionForce(50, Vec3(0, 0, 0), 10, 1, ForceMode::Impulse);
        Step(100);
        std::vector<Vec3> out;
        for (auto* rb : bodies)
            out.push_back(rb->transform()->position());
        return out;
    };
    // Compared exactly: a tolerance would hide small differences between runs.
    EXPECT_EQ(run(), run());
}

// Every broad-phase proxy is in the list of its stage exactly once, and the lists are linked
// both ways; returns each proxy's stage.
std::map<const btDbvtProxy*, int> StagesOf(const btDbvtBroadphase& bp) {
    std::map<const btDbvtProxy*, int> seen;
    // The index runs up to and including STAGECOUNT, because the list after the dynamic stages
    // holds the resting objects.
    for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
        const btDbvtProxy* prev = nullptr;
        for (const btDbvtProxy* p = bp.m_stageRoots[stage]; p; prev = p, p = p->links[1]) {
            EXPECT_EQ(p->links[0], prev) << "stage " << stage;
            EXPECT_EQ(p->stage, stage);
            EXPECT_TRUE(seen.emplace(p, stage).second) << "a proxy in two lists";
        }
    }
    return seen;
}

TEST_F(RigidbodyTest, RestingKinematicBodiesStayAmongTheMovingObjectsOfTheBroadPhase) {
    std::vector<Rigidbody*> bricks;
    for (int i = 0; i < 6; ++i)
        bricks.push_back(Body(Box("brick", Vec3(float(i) * 1.5f, 0.5f, 0), Vec3(1)), true));
    auto* trigger = Box("wall", Vec3(4, 0.5f, 0), Vec3(10, 2, 2), true);
    auto& bp =
        static_cast<btDbvtBroadphase&>(*PhysicsSystem::Get()->world()->dynamics()->getBroadphase());
    auto proxyOf = [](Rigidbody* rb) {
        return static_cast<const btDbvtProxy*>(
            PhysicsSystem::Get()->world()->BodyOf(*rb)->getBroadphaseHandle());
    };
    Step(5);
    bricks[2]->transform()->Translate(Vec3(0, 0.1f, 0), true);  // one wakes for a step
    Step();
    Destroy(bricks[4]->gameObject());
    Step(4);
    auto stages = StagesOf(bp);
    EXPECT_EQ(stages.size(), 6u) << "five bricks and the wall's trigger";
    // Brick 4 is left out since its object is destroyed and its pointer must not be used.
    for (auto* rb : {bricks[0], bricks[1], bricks[2], bricks[3], bricks[5]}) {
        ASSERT_TRUE(rb->IsSleeping());
        EXPECT_NE(stages[proxyOf(rb)], btDbvtBroadphase::STAGECOUNT) << rb->name();
    }
    auto& objects = PhysicsSystem::Get()->world()->dynamics()->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        if (physics_internal::PhysicsWorld::OwnerOf(objects[i])->go != trigger->gameObject())
            continue;
        EXPECT_EQ(stages[static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle())],
                  btDbvtBroadphase::STAGECOUNT)
            << "a static at rest does pass to the tree of resting objects";
    }
    // Brick 3 spans x from 4 to 5. The wall's trigger covers both query points too, so a count of
    // 1 here and 0 below means these queries leave triggers out.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(4.5f, 0.5f, 0), 0.2f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(6, 0.5f, 0), 0.2f).empty()) << "the destroyed brick";
}

}  // namespace
}  // namespace qv::testing
