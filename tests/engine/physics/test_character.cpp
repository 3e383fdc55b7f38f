// The character capsule on a triangle-mesh floor and against walls.
#include <algorithm>
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace qv::testing {
namespace {

constexpr float kGravityStep = -9.81f * 0.02f * 0.02f * 10;  // a firm push down each step

class CharacterTest : public PhysicsTest {
protected:
    void SetUp() override {
        MeshFloor();
        cc = Character(Vec3(0, 1.2f, 0));
        Step();
    }
    float Bottom() const { return cc->transform()->position().y - cc->height * 0.5f; }
    int Walk(const Vec3& perStep, int steps) {
        int flags = 0;
        for (int i = 0; i < steps; ++i) {
            flags = cc->Move(perStep + Vec3(0, kGravityStep, 0));
            Step();
        }
        return flags;
    }
    CharacterController* cc = nullptr;
};

TEST_F(CharacterTest, SettlesOnTheMeshFloorAtSkinDistance) {
    int flags = Walk(Vec3(0), 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(flags, CollisionBelow);
    EXPECT_NEAR(Bottom(), cc->skinWidth, 0.01f);
}

TEST_F(CharacterTest, WalksAlongTheFloorAcrossTriangleSeams) {
    Walk(Vec3(0), 10);
    float y = cc->transform()->position().y;
    Walk(Vec3(0.05f, 0, 0.1f), 60);  // crosses many cell edges diagonally
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, y, 0.005f);
    EXPECT_NEAR(cc->transform()->position().z, 6.0f, 0.01f);
    EXPECT_NEAR(cc->transform()->position().x, 3.0f, 0.01f);
}

TEST_F(CharacterTest, StandsOnTheFloorsMeshAsItIsNowAfterItIsRebuilt) {
    // Moves read a floor's triangles once for the moves after them: a new mesh on the same
    // collider is what the next move meets, whether it came up into the capsule or dropped away.
    struct Row {
        const char* what;
        float height;
    };
    for (Row row : {Row{"raised", 0.3f}, Row{"lowered", -0.5f}}) {
        SCOPED_TRACE(row.what);
        world = nullptr;
        world = std::make_unique<World>();
        MeshCollider* floor = MeshFloor();
        cc = Character(Vec3(0, 1.2f, 0));
        Walk(Vec3(0, 0, 0.02f), 20);
        ASSERT_NEAR(Bottom(), cc->skinWidth, 0.01f);
        std::vector<Vec3> verts = floor->vertices();
        for (Vec3& v : verts)
            v.y += row.height;
        floor->SetMesh(verts, floor->indices());
        Walk(Vec3(0, 0, 0.02f), 30);
        EXPECT_TRUE(cc->isGrounded());
        EXPECT_NEAR(Bottom(), row.height + cc->skinWidth, 0.01f);
    }
}

TEST_F(CharacterTest, StopsAtABoxWallWithSidesFlag) {
    Box("wall", Vec3(0, 1.5f, 3.5f), Vec3(10, 3, 1));  // near face at z = 3
    Walk(Vec3(0), 5);
    int flags = Walk(Vec3(0, 0, 0.2f), 30);
    EXPECT_EQ(flags, CollisionSides | CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().z, 3 - cc->radius - cc->skinWidth, 0.01f);
}

TEST_F(CharacterTest, AKinematicWallMovedIntoItsPathStopsItFromTheNextStepOn) {
    BoxCollider* wall = Box("wall", Vec3(20, 1.5f, 3.5f), Vec3(10, 3, 1));
    Body(wall, true);
    Walk(Vec3(0), 5);                                     // the wall rests out of the way
    wall->transform()->SetPosition(Vec3(0, 1.5f, 3.5f));  // near face at z = 3
    int flags = Walk(Vec3(0, 0, 0.2f), 30);
    EXPECT_EQ(flags, CollisionSides | CollisionBelow);
    EXPECT_NEAR(cc->transform()->position().z, 3 - cc->radius - cc->skinWidth, 0.01f);
}

TEST_F(CharacterTest, AKinematicWallPutOnALayerItIgnoresLetsItThroughAtOnce) {
    // A brick knocked loose goes to a layer the runner passes through, on the frame it is hit.
    Physics::IgnoreLayerCollision(0, 5);
    BoxCollider* wall = Box("wall", Vec3(0, 1.5f, 3.5f), Vec3(10, 3, 1));
    Body(wall, true);
    Walk(Vec3(0, 0, 0.2f), 20);
    float z = cc->transform()->position().z;
    ASSERT_NEAR(z, 3 - cc->radius - cc->skinWidth, 0.01f);
    wall->gameObject()->SetLayer(5);
    cc->Move(Vec3(0, 0, 0.2f));
    EXPECT_NEAR(cc->transform()->position().z, z + 0.2f, 1e-3f);
}

TEST_F(CharacterTest, SlidesAlongAWallItRunsIntoAtAnAngle) {
    Box("wall", Vec3(0, 1.5f, 3.5f), Vec3(30, 3, 1));
    Walk(Vec3(0), 5);
    Walk(Vec3(0, 0, 0.2f), 20);  // against the wall
    float x0 = cc->transform()->position().x;
    Walk(Vec3(0.1f, 0, 0.1f), 20);
    EXPECT_NEAR(cc->transform()->position().x - x0, 2.0f, 0.05f);
    EXPECT_LT(cc->transform()->position().z, 3 - cc->radius);
}

TEST_F(CharacterTest, HitsTheCeilingWithAboveFlag) {
    Box("roof", Vec3(0, 3, 0), Vec3(10, 0.5f, 10));  // underside at 2.75
    Walk(Vec3(0), 5);
    int flags = cc->Move(Vec3(0, 2, 0));
    EXPECT_TRUE(flags & CollisionAbove);
    EXPECT_NEAR(cc->transform()->position().y + cc->height * 0.5f, 2.75f - cc->skinWidth, 0.01f);
}

TEST_F(CharacterTest, MeshRoofsAndWallsStopItAsBoxOnesDo) {
    // Meshes placed by their objects' transforms: their triangles are not where the mesh data
    // alone puts them.
    Walk(Vec3(0), 5);
    Vec3 start = cc->transform()->position();
    MeshCollider* roof = MeshFloor(2.75f);
    int flags = cc->Move(Vec3(0, 2, 0));
    EXPECT_TRUE(flags & CollisionAbove);
    EXPECT_NEAR(cc->transform()->position().y + cc->height * 0.5f, 2.75f - cc->skinWidth, 0.01f);

    roof->gameObject()->SetActive(false);
    cc->transform()->SetPosition(start);
    MeshCollider* wall = MeshFloor();
    wall->transform()->SetPositionAndRotation(Vec3(0, 0, 3), Euler(-90, 0, 0));  // upright at z = 3
    Step();
    flags = Walk(Vec3(0, 0, 0.2f), 30);
    EXPECT_TRUE(flags & CollisionSides);
    EXPECT_NEAR(cc->transform()->position().z, 3 - cc->radius - cc->skinWidth, 0.01f);

    // A turned beam at head height only: in the mesh's own frame it lies across what is up and
    // down in the world.
    wall->gameObject()->SetActive(false);
    cc->transform()->SetPosition(start);
    auto* beam = Object("beam", Vec3(0, 0, 3))->AddComponent<MeshCollider>();
    beam->SetMesh({{-5, 0, 2}, {5, 0, 2}, {-5, 0, 2.4f}, {5, 0, 2.4f}}, {0, 2, 1, 1, 2, 3});
    beam->transform()->SetRotation(Euler(-90, 0, 0));  // mesh z is world y
    Step();
    Walk(Vec3(0, 0, 0.2f), 30);
    EXPECT_LT(cc->transform()->position().z, 3 - cc->radius);
}

TEST_F(CharacterTest, StepsOntoLowLedgesButNotHighOnes) {
    struct Row {
        float ledge;
        bool climbs;
    };
    for (Row row : {Row{0.2f, true}, Row{0.6f, false}}) {
        SCOPED_TRACE(row.ledge);
        world = nullptr;
        world = std::make_unique<World>();
        MeshFloor();
        cc = Character(Vec3(0, 1.1f, 0));
        Box("ledge", Vec3(0, row.ledge * 0.5f, 4), Vec3(10, row.ledge, 4));  // starts at z = 2
        Walk(Vec3(0), 5);
        Walk(Vec3(0, 0, 0.1f), 40);
        if (row.climbs) {
            EXPECT_GT(cc->transform()->position().z, 3.f);
            EXPECT_NEAR(Bottom(), row.ledge + cc->skinWidth, 0.02f);
        } else {
            EXPECT_LT(cc->transform()->position().z, 2.f);
        }
    }
}

TEST_F(CharacterTest, ResizingMidRunKeepsItOutOfTheFloor) {
    Walk(Vec3(0, 0, 0.05f), 10);
    cc->height = 3;  // grows half a unit down into the floor
    cc->radius = 0.8f;
    Walk(Vec3(0, 0, 0.05f), 1);
    EXPECT_GE(Bottom(), 0.f);
    EXPECT_TRUE(cc->isGrounded());
    Walk(Vec3(0, 0, 0.05f), 5);
    EXPECT_NEAR(Bottom(), cc->skinWidth, 0.02f);
    cc->height = 1.6f;  // shrinks: falls back down to the floor
    cc->radius = 0.4f;
    Walk(Vec3(0), 20);
    EXPECT_NEAR(Bottom(), cc->skinWidth, 0.02f);
}

TEST_F(CharacterTest, ABoxPlacedIntoItsSkinPushesItOut) {
    Walk(Vec3(0), 5);
    const float x = cc->transform()->position().x;
    Box("crate", Vec3(x + 1, 1, 0), Vec3(1, 2, 1));  // near face within the skin of the capsule
    Step();
    Walk(Vec3(0), 1);
    EXPECT_NEAR(cc->transform()->position().x, x + 0.5f - cc->radius - cc->skinWidth, 2e-3f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterTest, SettingThePositionTeleports) {
    Walk(Vec3(0), 5);
    cc->transform()->SetPosition(Vec3(5, 3, -4));
    cc->Move(Vec3(0.1f, 0, 0));
    EXPECT_NEAR(cc->transform()->position().x, 5.1f, 1e-3f);
    EXPECT_NEAR(cc->transform()->position().z, -4.f, 1e-3f);
    EXPECT_NEAR(cc->transform()->position().y, 3.f, 1e-3f);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(CharacterTest, ReportsVelocityOfTheLastMove) {
    Walk(Vec3(0), 5);
    world->Step(0.02);
    // Outside a fixed step the frame time is the frame's (0.02 here).
    cc->Move(Vec3(0, 0, 0.1f));
    EXPECT_NEAR(cc->velocity().z, 5.f, 0.01f);
}

TEST_F(CharacterTest, ADisabledControllerNeitherMovesNorBlocks) {
    Walk(Vec3(0), 5);
    Vec3 before = cc->transform()->position();
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), CollisionNone);
    EXPECT_EQ(cc->transform()->position(), before);
    // A second character walks straight through where the first stands.
    auto* other = Character(before + Vec3(-3, 0, 0));
    for (int i = 0; i < 30; ++i)
        other->Move(Vec3(0.2f, 0, 0));
    EXPECT_GT(other->transform()->position().x, before.x + 1);
}

TEST_F(CharacterTest, OtherCharactersBlockIt) {
    Walk(Vec3(0), 5);
    auto* other = Character(Vec3(-3, 1.2f, 0));
    for (int i = 0; i < 30; ++i)
        other->Move(Vec3(0.2f, 0, 0));
    EXPECT_LT(other->transform()->position().x, -1 + 0.01f);
}

// A capsule dropped straight down (or thrown straight up) onto a mesh meets it with its lower (or
// upper) cap: resting on a face, an edge or a corner, the cap's centre is the sweep radius from
// the nearest point of the triangles, and past that radius from the edge it falls by.
TEST_F(PhysicsTest, ACapsuleMovedStraightDownOrUpMeetsMeshFacesEdgesAndCornersWithItsCap) {
    struct Row {
        const char* what;
        float x, z;
        float tilt;          // degrees the plate slopes up along x (0: level)
        bool up;             // thrown up against the plate's underside instead of dropped onto it
        float start = 1.5f;  // how far the leading cap's centre starts from the plate
    };
    const Row rows[] = {
        {"face", 0, 0, 0, false},
        {"face just inside the edge", 0.99f, 0, 0, false},
        {"edge", 1.3f, 0, 0, false},
        {"corner", 1.2f, -1.2f, 0, false},
        {"edge far out", 1.45f, 0, 0, false},
        {"just past the edge", 1.56f, 0, 0, false},
        {"sloping face", 0, 0, 20, false},
        // Closer than the sweep radius by less than a push out of the plate would take.
        {"already touching", 0, 0, 0, false, 0.55f - 5e-5f},
        {"underside", 0, 0.5f, 0, true},
        {"underside edge", 0, 1.3f, 0, true},
        {"just past the underside's edge", 0, 1.56f, 0, true},
    };
    constexpr float kPlate = 1;  // the plate's level at x = 0, 2 x 2 units round the origin
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world = nullptr;
        world = std::make_unique<World>();
        const float slope = std::tan(row.tilt * Deg2Rad);
        std::vector<Vec3> corners;
        for (float cx : {-1.f, 1.f})
            for (float cz : {-1.f, 1.f})
                corners.emplace_back(cx, kPlate + cx * slope, cz);
        auto* plate = Object("plate", Vec3(0))->AddComponent<MeshCollider>();
        plate->SetMesh(corners, {0, 1, 2, 2, 1, 3});
        const float halfCore = 0.5f;  // the fixture's capsule: 2 high, radius 0.5
        const float startY = row.up ? kPlate - halfCore - row.start : kPlate + halfCore + row.start;
        CharacterController* cc = Character(Vec3(row.x, startY, row.z));
        Step();
        int flags = 0;
        float farthest = startY;  // the farthest it got along its way
        for (int i = 0; i < 16; ++i) {
            flags |= cc->Move(Vec3(0, row.up ? 0.2f : -0.2f, 0));
            const float y = cc->transform()->position().y;
            farthest = row.up ? std::max(farthest, y) : std::min(farthest, y);
        }

        const Vec3 at = cc->transform()->position();
        const float reach = cc->radius + cc->skinWidth;
        if (std::abs(row.x) - 1 >= reach || std::abs(row.z) - 1 >= reach) {
            EXPECT_EQ(flags, CollisionNone);
            EXPECT_TRUE(row.up ? at.y > kPlate + 1 : at.y < kPlate - 1) << at.y;
            continue;
        }
        EXPECT_EQ(flags, row.up ? CollisionAbove : CollisionBelow);
        // The cap's centre ends the sweep radius and the 1 mm left after a hit away from the
        // plate's nearest point.
        const Vec3 cap = at + Vec3(0, row.up ? halfCore : -halfCore, 0);
        float away = 0;
        if (row.tilt != 0) {
            const float angle = row.tilt * Deg2Rad;
            away = std::abs(
                glm::dot(cap - Vec3(0, kPlate, 0), Vec3(-std::sin(angle), std::cos(angle), 0)));
        } else {
            const Vec3 nearest(std::clamp(cap.x, -1.f, 1.f), kPlate, std::clamp(cap.z, -1.f, 1.f));
            away = glm::length(cap - nearest);
        }
        EXPECT_NEAR(away, reach + 1e-3f, 1e-4f);
        // Never into the plate and pushed back out.
        EXPECT_NEAR(farthest, at.y, 2e-3f);
    }
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

TEST_F(PhysicsTest, ARoadTurnedTriggerLetsTheRunnerInAndReportsIt) {
    MeshCollider* road = MeshFloor();
    auto* roadProbe = road->gameObject()->AddComponent<TriggerProbe>();
    CharacterController* cc = Character(Vec3(0, 1.1f, 0));
    for (int i = 0; i < 5; ++i) {
        cc->Move(Vec3(0, -0.05f, 0));
        Step();
    }
    ASSERT_TRUE(cc->isGrounded());
    road->SetTrigger(true);  // the pool: the road no longer holds the runner up
    for (int i = 0; i < 5; ++i) {
        cc->Move(Vec3(0, -0.1f, 0));
        Step();
    }
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_EQ(roadProbe->enters, 1);
    EXPECT_EQ(roadProbe->lastOther, cc);
    road->SetTrigger(false);  // solid again: the overlap ends once
    Step(2);
    EXPECT_EQ(roadProbe->exits, 1);
    EXPECT_EQ(roadProbe->enters, 1);
}

}  // namespace
}  // namespace qv::testing
