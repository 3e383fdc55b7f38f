// Ray casts, sphere casts and overlaps: hits, layers and triggers.
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/reflection_json.h"
#include "tests/engine/physics/physics_fixture.h"

namespace qv::testing {
namespace {

// Checks that ray casts, sphere casts and overlaps report the right colliders, first against a
// fixed row of boxes and then after colliders change. The fixture lines its boxes up along +z from
// the origin: the trigger gate from 4.5 to 5.5, the solid fence from 6.5 to 7.5 and the wall from
// 9.5. Its tests never call Step, so the queries themselves must see the scene as it stands. The
// later tests build their own objects, and two of them step once before changing a collider, so
// that a shape already built has to be brought up to date.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        wall = Box("wall", Vec3(0, 0, 10), Vec3(4, 4, 1));  // near face at z = 9.5
        gate = Box("gate", Vec3(0, 0, 5), Vec3(4, 4, 1), true);
        fence = Box("fence", Vec3(0, 0, 7), Vec3(4, 4, 1));
        // The fence alone gets layer 9, so a mask can leave it out, or pick it out, without
        // touching the other two.
        fence->gameObject()->SetLayer(9);
    }
    BoxCollider *wall = nullptr, *gate = nullptr, *fence = nullptr;
};

// The ray crosses the gate at 4.5 first, yet the fence at 6.5 is expected: with no trigger rule
// given, a trigger does not stop it. The normal points back towards the ray's start, hence -1 in
// z.
TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, fence);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_EQ(hit.transform(), fence->transform());
}

TEST_F(QueryTest, MasksAndTriggerRulesDecideWhatIsHit) {
    struct Row {
        const char* name;
        int mask;
        QueryTriggerInteraction triggers;
        bool globalHitsTriggers;
        // Kept as a letter because the fixture's pointers are turned into the expected collider
        // inside the loop; a letter other than f or w means the gate.
        char expected;  // f(ence), w(all) or g(ate)
    };
    const Row rows[] = {
        {"all layers, triggers ignored by default", LayerMask::All,
         QueryTriggerInteraction::UseGlobal, false, 'f'},
        {"fence layer masked out", ~LayerMask::GetMask({9}), QueryTriggerInteraction::UseGlobal,
         false, 'w'},
        {"triggers asked for", LayerMask::All, QueryTriggerInteraction::Collide, false, 'g'},
        {"triggers on globally", LayerMask::All, QueryTriggerInteraction::UseGlobal, true, 'g'},
        {"ignore beats the global switch", LayerMask::All, QueryTriggerInteraction::Ignore, true,
         'f'},
        {"only layer 9", LayerMask::GetMask({9}), QueryTriggerInteraction::Collide, false, 'f'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, since the switch outlives a single query. The last row leaves it
        // off, and the 6-long ray after the loop needs that: with it on, the gate at 4.5 would be
        // hit.
        Physics::SetQueriesHitTriggers(row.globalHitsTriggers);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), Physics::kInfinity, row.mask, hit,
                                     row.triggers));
        Collider* expected = row.expected == 'f' ? fence : row.expected == 'w' ? wall : gate;
        EXPECT_EQ(hit.collider, expected);
    }
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 6.0f));  // stops short of the fence
    // The length reaches all three boxes, so only the mask, which names a layer the fixture gives
    // to none of them, makes this miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.f, LayerMask::GetMask({3})));
}

TEST_F(QueryTest, RaycastAllIsNearestFirst) {
    auto hits = Physics::RaycastAll(Vec3(0), Vec3(0, 0, 2), 100, LayerMask::All,
                                    QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, gate);
    EXPECT_EQ(hits[1].collider, fence);
    EXPECT_EQ(hits[2].collider, wall);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);
}

// The distance is how far the centre travels: the fence's face at 6.5 less the radius 0.5 gives
// 6.0. In the second cast the sphere's near edge is at x = 2.6 - 0.5 = 2.1, clear of the boxes'
// edge at 2.
TEST_F(QueryTest, SphereCastStopsARadiusShort) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, fence);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-2f);
    // Passing beside the fence with its edge at x = 2.
    EXPECT_FALSE(Physics::SphereCast(Vec3(2.6f, 0, 0), 0.5f, Vec3(0, 0, 1), hit, 8));
}

// The sphere spans z = 4.8 to 7.2, so it reaches into both the gate and the fence but not the
// wall. By default the trigger is left out, giving one; with Collide there are two. The last
// sphere ends at 2.5, well before the gate.
TEST_F(QueryTest, OverlapSphereListsEachColliderOnce) {
    auto found = Physics::OverlapSphere(Vec3(0, 0, 6), 1.2f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], fence);
    found = Physics::OverlapSphere(Vec3(0, 0, 6), 1.2f, LayerMask::All,
                                   QueryTriggerInteraction::Collide);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 2), 0.5f).empty());
}

TEST_F(QueryTest, MovedAndDisabledCollidersAreSeenAtOnce) {
    fence->transform()->SetPosition(Vec3(0, 0, 3));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    fence->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, wall);
    // The wall is 1 deep and centred at z = 10, so tripling its depth puts half of 3 in front of
    // the centre: 10 - 1.5 = 8.5.
    wall->transform()->SetLocalScale(Vec3(1, 1, 3));  // now 3 deep: near face at 8.5
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST_F(PhysicsTest, ShapeFieldsChangedAfterTheFirstStepAreWhatRaysMeet) {
    // Each collider stands centred at z = 10 with its near side at z = 9.5, is stepped once, then
    // one field changes; a ray along its lane must meet the new shape at once.
    struct Row {
        const char* name;
        // Gets the object placed in the lane and returns the collider to change, which may sit on
        // a child of that object.
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> change;
        // Distance from the ray's start at z = 0 once the change is made; a negative value means
        // the ray must now miss.
        float nearSide;
    };
    auto box = [](GameObject* go) { return go->AddComponent<BoxCollider>(); };
    auto sphere = [](GameObject* go) { return go->AddComponent<SphereCollider>(); };
    auto capsule = [](GameObject* go) {
        auto* c = go->AddComponent<CapsuleCollider>();
        // The height first lies across the ray, so only the radius shows, at 9.5. Turned along z,
        // half of 3 reaches forward to 8.5.
        c->SetHeight(3);
        return c;
    };
    auto childBox = [](GameObject* go) {
        GameObject* child = GameObject::Create("part", go->transform());
        return child->AddComponent<BoxCollider>();
    };
    auto bodyBox = [](GameObject* go) {
        // Kinematic, so gravity in the step does not pull the body out of the ray's path.
        go->AddComponent<Rigidbody>()->SetKinematic(true);
        return go->AddComponent<BoxCollider>();
    };
    auto byField = [](const char* field, Json value) {
        return [field, value](Collider* c) {
            // Goes through the type's field table instead of a setter. The lookup is used
            // unchecked, so the name must be a field of the collider's type.
            ReadContext ctx;
            c->Type().FindField(field)->read(c, value, ctx);
        };
    };
    // A square 4 wide facing along z, in the object's own space: with the object at z = 10, -0.5
    // puts it at 9.5 and -1.5 at 8.5.
    auto quad = [](float z) {
        return std::vector<Vec3>{{-2, -2, z}, {2, -2, z}, {2, 2, z}, {-2, 2, z}};
    };
    auto mesh = [&](GameObject* go) {
        auto* m = go->AddComponent<MeshCollider>();
        m->SetMesh(quad(-0.5f), {0, 1, 2, 0, 2, 3});
        return m;
    };
    const Row rows[] = {
        {"box size", box, [](Collider* c) { static_cast<BoxCollider*>(c)->SetSize(Vec3(1, 1, 3)); },
         8.5f},
        {"box center", box,
         [](Collider* c) { static_cast<BoxCollider*>(c)->SetCenter(Vec3(0, 0, -1)); }, 8.5f},
        {"sphere radius", sphere,
         [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(1.5f); }, 8.5f},
        {"sphere center", sphere,
         [](Collider* c) { static_cast<SphereCollider*>(c)->SetCenter(Vec3(0, 0, -1)); }, 8.5f},
        {"capsule radius", capsule,
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetRadius(1.5f); }, 8.5f},
        {"capsule center", capsule,
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetCenter(Vec3(0, 0, -1)); }, 8.5f},
        {"capsule direction", capsule,
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetDirection(2); }, 8.5f},
        {"capsule height", capsule,
         [](Collider* c) {
             auto* cap = static_cast<CapsuleCollider*>(c);
             // Turning alone would give 8.5; the 7.5 expected (10 - 5 / 2) shows that the new
             // height was seen as well.
             cap->SetDirection(2);
             cap->SetHeight(5);
         },
         7.5f},
        {"mesh triangles", mesh,
         [&](Collider* c) {
             static_cast<MeshCollider*>(c)->SetMesh(quad(-1.5f), {0, 1, 2, 0, 2, 3});
         },
         8.5f},
        {"trigger", box, [](Collider* c) { c->SetTrigger(true); }, -1},
        {"layer", box, [](Collider* c) { c->gameObject()->SetLayer(9); }, -1},
        {"disabled", box, [](Collider* c) { c->SetEnabled(false); }, -1},
        // Loading, copying and editing write the fields themselves.
        {"box size by its field", box, byField("size", Json::array({1, 1, 3})), 8.5f},
        {"sphere radius by its field", sphere, byField("radius", 1.5f), 8.5f},
        {"capsule direction by its field", capsule, byField("direction", 2), 8.5f},
        {"trigger by its field", box, byField("isTrigger", true), -1},
        // The pose: the collider's own and an ancestor's.
        {"moved", box, [](Collider* c) { c->transform()->Translate(Vec3(0, 0, -1), true); }, 8.5f},
        {"parent moved", childBox,
         [](Collider* c) { c->transform()->parent()->Translate(Vec3(0, 0, -1), true); }, 8.5f},
        {"parent scaled", childBox,
         [](Collider* c) { c->transform()->parent()->SetLocalScale(Vec3(1, 1, 3)); }, 8.5f},
        // A part of a (kinematic) body: its layer, its shape.
        {"body layer", bodyBox, [](Collider* c) { c->gameObject()->SetLayer(9); }, -1},
        {"body part resized", bodyBox,
         [](Collider* c) { static_cast<BoxCollider*>(c)->SetSize(Vec3(1, 1, 3)); }, 8.5f},
    };
    float x = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier rows' objects stay in the world, so each row gets a lane of its own. Lanes 10
        // apart keep even the 4-wide mesh out of its neighbours' rays.
        x += 10;
        Collider* c = row.make(Object(row.name, Vec3(x, 0, 10)));
        Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(x, 0, 0), Vec3(0, 0, 1), hit));
        EXPECT_NEAR(hit.distance, 9.5f, 5e-3f);  // rays meet curved shapes to within a hair
        row.change(c);
        // Layer 9 is masked out here but not in the first ray, so the layer rows go from a hit to
        // a miss while the rest are unaffected.
        bool hits =
            Physics::Raycast(Vec3(x, 0, 0), Vec3(0, 0, 1), 100.f, ~LayerMask::GetMask({9}), hit);
        if (row.nearSide < 0) {
            EXPECT_FALSE(hits);
        } else {
            // Stops before the distance is read, as after a miss it would not describe this ray.
            ASSERT_TRUE(hits);
            EXPECT_NEAR(hit.distance, row.nearSide, 5e-3f);
        }
    }
}

TEST_F(PhysicsTest, AChangeIsSeenAfterAnotherColliderLeftBeforeIt) {
    // The last collider takes the place of one that leaves, with its change still to be seen.
    BoxCollider* first = Box("first", Vec3(0, 0, 10), Vec3(1));
    BoxCollider* last = Box("last", Vec3(5, 0, 10), Vec3(1));
    Step();
    // The order matters: the resize must still be waiting when the other collider goes, so there
    // is no Step or query in between. Seen, it gives 10 - 1.5 = 8.5; lost, the old 9.5.
    last->SetSize(Vec3(1, 1, 3));
    first->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST(PhysicsTypes, ColliderGeometryAndReflection) {
    // There is no fixture here, so the test makes its own world and registers the types before
    // looking them up by name.
    World world;
    RegisterPhysicsTypes();
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "CharacterController", "Rigidbody"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    const TypeInfo& box = BoxCollider::StaticType();
    EXPECT_NE(box.FindField("isTrigger"), nullptr);
    EXPECT_NE(box.FindField("size"), nullptr);

    GameObject* go = GameObject::Create("pillar");
    go->transform()->SetPosition(Vec3(1, 2, 3));
    go->transform()->SetLocalScale(Vec3(2, 1, 1));
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3);
    ColliderBounds b = cap->bounds();
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);  // radius scaled by the larger cross-section scale
    // The height follows the y scale of 1, so half of 3 remains.
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5f);
    Vec3 p = cap->ClosestPoint(Vec3(1, 10, 3));
    // The point is straight above the axis, so the nearest one is the capsule's top: centre 2 plus
    // half height 1.5.
    EXPECT_NEAR(p.y, 3.5f, 1e-5f);
    EXPECT_EQ(cap->ClosestPoint(Vec3(1, 2, 3)), Vec3(1, 2, 3));  // inside

    // A copy is a separate collider of its own.
    GameObject* copy = Instantiate(go);
    copy->transform()->SetPosition(Vec3(20, 2, 3));
    RaycastHit hit;
    // The original stays around x = 1, far from this ray, so a hit can only come from the copy
    // having a shape at its own place.
    ASSERT_TRUE(Physics::Raycast(Vec3(20, 10, 3), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, copy->GetComponent<CapsuleCollider>());
}

}  // namespace
}  // namespace qv::testing
