// The character capsule on a triangle-mesh floor and against walls.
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

TEST_F(CharacterTest, StopsAtABoxWallWithSidesFlag) {
    Box("wall", Vec3(0, 1.5f, 3.5f), Vec3(10, 3, 1));  // near face at z = 3
    Walk(Vec3(0), 5);
    int flags = Walk(Vec3(0, 0, 0.2f), 30);
    EXPECT_EQ(flags, CollisionSides | CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().z, 3 - cc->radius - cc->skinWidth, 0.01f);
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
    road->isTrigger = true;  // the pool: the road no longer holds the runner up
    for (int i = 0; i < 5; ++i) {
        cc->Move(Vec3(0, -0.1f, 0));
        Step();
    }
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_EQ(roadProbe->enters, 1);
    EXPECT_EQ(roadProbe->lastOther, cc);
    road->isTrigger = false;  // solid again: the overlap ends once
    Step(2);
    EXPECT_EQ(roadProbe->exits, 1);
    EXPECT_EQ(roadProbe->enters, 1);
}

}  // namespace
}  // namespace qv::testing
