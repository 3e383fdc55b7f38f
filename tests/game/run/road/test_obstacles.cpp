// Barriers, bombs, scalers, slopes, kickers, walls and the water pool.
#include "engine/physics/rigidbody.h"
#include "game/core/game_const.h"
#include "game/core/game_manager.h"
#include "game/level/road.h"
#include "game/level/road_part.h"
#include "game/run/obstacles/barrier.h"
#include "game/run/obstacles/bomb.h"
#include "game/run/obstacles/cutter.h"
#include "game/run/obstacles/kicker.h"
#include "game/run/obstacles/scaler.h"
#include "game/run/obstacles/slope.h"
#include "game/run/obstacles/wall.h"
#include "game/run/obstacles/water_pool.h"
#include "tests/game/run/road/road_fixture.h"

namespace game {
namespace {

using testing::RoadTest;
using testing::Runner;

TEST_F(RoadTest, BarrierTakesItsTollFromTheLargerSize) {
    struct Case {
        float tall, weight;
        const char* calculation;
        float tallAfter, weightAfter;
    } cases[] = {
        {0.5f, 0.2f, "-30", 0.2f, 0.2f},     // tall pays all
        {0.2f, 0.25f, "-30", 0.15f, 0.01f},  // weight runs out at 0.01, tall pays the rest
        {0.3f, 0.3f, "-10", 0.2f, 0.3f},     // equal sizes: from tall
        // equal as shown, the tall from upgrades a float hair below: still from tall
        {0.2f + 13 / 100.f, 0.33f, "-10", 0.23f, 0.33f},
        {0.2f, 0.5f, "-30", 0.2f, 0.2f},    // weight pays all
        {0.1f, 0.1f, "-30", 0.01f, -0.1f},  // not enough of either: death
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tall << "/" << c.weight << " " << c.calculation);
        Runner r = MakeRunner(c.tall, c.weight);
        // The toll needs only the body and the text, so no barrier has to be built and no physics
        // runs.
        Barrier::TakeToll(*r.body, c.calculation);
        EXPECT_NEAR(r.body->Tall, c.tallAfter, 1e-6f);
        EXPECT_NEAR(r.body->Weight, c.weightAfter, 1e-6f);
        qv::DestroyImmediate(r.root);
    }
}

// The cut comes off the tall alone, 0.5 - 0.2 = 0.3, and the weight stays as it was.
TEST_F(RoadTest, ACutterTrimsTheTallOnceAndReportsTheCut) {
    Runner r = MakeRunner(0.5f, 0.3f);
    Cutter* cutter = MakeTrigger<Cutter>("Cutter", {0, 1, 10});
    cutter->calculation = "-20";
    // A frame passes between making the obstacle and touching it, so that its start-up is done
    // first. The other obstacle tests do the same.
    Frames(1);
    cutter->OnTriggerEnter(r.capsule);
    EXPECT_NEAR(r.body->Tall, 0.3f, 1e-6f);
    EXPECT_NEAR(r.body->Weight, 0.3f, 1e-6f);
    EXPECT_EQ(TaskUnits(6), 1);
    EXPECT_FALSE(cutter->col->enabled()) << "one cut per cutter";
}

TEST_F(RoadTest, SuccessiveBarriersFallToOppositeSidesAndEachActsOnce) {
    // The side is static and shared by all barriers, so the test fixes it first. Each barrier that
    // acts flips it for the next one.
    Barrier::pushLeft = true;
    Runner r = MakeRunner(0.5f, 0.2f);
    Barrier* barriers[2];
    for (int i = 0; i < 2; ++i) {
        barriers[i] = MakeTrigger<Barrier>("Barrier", {0, 1, 10.f + 5 * i});
        barriers[i]->calculation = "-10";
        auto* rb = barriers[i]->gameObject()->AddComponent<qv::Rigidbody>();
        rb->SetUseGravity(false);  // floats on its trigger until knocked
        barriers[i]->rb = rb;
        auto* left = qv::GameObject::Create("Left", barriers[i]->transform());
        // A yaw of -90 degrees points forward to -x and one of 90 degrees to +x, which gives the
        // signs checked on the velocities below.
        left->transform()->SetLocalRotation(qv::Euler(0, -90, 0));
        auto* right = qv::GameObject::Create("Right", barriers[i]->transform());
        right->transform()->SetLocalRotation(qv::Euler(0, 90, 0));
        barriers[i]->leftDirection = left->transform();
        barriers[i]->rightDirection = right->transform();
    }
    Frames(1);
    for (Barrier* b : barriers)
        b->OnTriggerEnter(r.capsule);
    // If this touch counted, the side would have flipped a third time and tall would be 0.2, so
    // the checks on pushLeft and on the tall both guard against it.
    barriers[0]->OnTriggerEnter(r.capsule);  // spent: no second toll
    EXPECT_TRUE(Barrier::pushLeft) << "toggled twice";
    // The push shows in the velocity only once physics has stepped.
    Frames(3);
    EXPECT_LT(barriers[0]->rb->velocity().x, 0) << "first falls left";
    EXPECT_GT(barriers[1]->rb->velocity().x, 0) << "second falls right";
    EXPECT_EQ(barriers[0]->gameObject()->layer(), GameConst::Data().brokenLayer);
    EXPECT_FALSE(barriers[0]->col->isTrigger()) << "solid once fallen";
    // Both tolls fall on tall, because after the first it is 0.4 and still above the weight of
    // 0.2.
    EXPECT_NEAR(r.body->Tall, 0.3f, 1e-6f) << "two tolls of 10";
    EXPECT_EQ(TaskUnits(20), 2);
}

// A bomb doesn't look for the larger size as a barrier does: it takes 0.1 from each. Tall drops
// from 0.05 to -0.05, and that kills although the weight still has 0.2.
TEST_F(RoadTest, ABombTakesFromBothSizesAndCanKill) {
    Runner r = MakeRunner(0.05f, 0.3f);
    auto* bomb = MakeTrigger<Bomb>("Bomb");
    bomb->calculation = "-10";
    bomb->model = qv::GameObject::Create("Model", bomb->transform());
    Frames(1);
    bomb->OnTriggerEnter(r.capsule);
    EXPECT_NEAR(r.body->Tall, -0.05f, 1e-6f);
    EXPECT_NEAR(r.body->Weight, 0.2f, 1e-6f);
    EXPECT_TRUE(r.body->Dead());
    EXPECT_TRUE(FinishLineFlags::stop) << "death asks the finish for the losing path";
    EXPECT_FALSE(bomb->model->activeSelf());
    EXPECT_FALSE(bomb->col->enabled());
    EXPECT_TRUE(Played("explosion"));
    EXPECT_EQ(TaskUnits(12), 1);
}

// An empty text leaves that size out. Growth of tall counts as type 5 and of weight as type 13,
// while "/2" and "-5" count nothing. In the city both go to type 15 instead, so "+5" with "+5"
// gives 2 there.
TEST_F(RoadTest, ScalerCountsTaskUnitsOnlyForGrowth) {
    struct Case {
        const char* tall;
        const char* weight;
        bool inCity;
        int type5, type13, type15;
    } cases[] = {
        {"/2", "", false, 0, 0, 0},   {"+5", "", false, 1, 0, 0},  {"", "+5", false, 0, 1, 0},
        {"+5", "-5", false, 1, 0, 0}, {"+5", "+5", true, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tall << " / " << c.weight << " city " << c.inCity);
        tasks.clear();
        GameManager::Instance()->inCity = c.inCity;
        Runner r = MakeRunner(0.4f, 0.4f);
        auto* scaler = MakeTrigger<Scaler>("Scaler");
        scaler->calculationTall = c.tall;
        scaler->calculationWeight = c.weight;
        Frames(1);
        scaler->OnTriggerEnter(r.capsule);
        EXPECT_EQ(TaskUnits(5), c.type5);
        EXPECT_EQ(TaskUnits(13), c.type13);
        EXPECT_EQ(TaskUnits(15), c.type15);
        EXPECT_FALSE(scaler->col->enabled());
        // The GameManager is shared, so the city flag has to go back or it would change the task
        // types of later tests.
        GameManager::Instance()->inCity = false;
        qv::DestroyImmediate(r.root);
    }
}

TEST_F(RoadTest, ASlopeCountsEveryExitAndSwitchesTheSlide) {
    Runner r = MakeRunner();
    auto* parent = qv::GameObject::Create("Element");
    auto* slope = qv::GameObject::Create("Slope", parent->transform())->AddComponent<Slope>();
    Frames(1);
    // On its first frame the slope places itself one unit above its parent.
    EXPECT_EQ(slope->transform()->localPosition(), qv::Vec3(0, 1, 0));
    // A slope isn't used up by a touch as the other obstacles are, so a second pass must switch
    // the slide on and off again and count once more.
    for (int i = 0; i < 2; ++i) {
        slope->OnTriggerEnter(r.capsule);
        EXPECT_TRUE(r.controller->IsOnSlope());
        slope->OnTriggerExit(r.capsule);
        EXPECT_FALSE(r.controller->IsOnSlope());
    }
    EXPECT_EQ(TaskUnits(8), 2);
}

// The collider goes off with the first touch, so one kicker can't launch the character again while
// it is still leaving the trigger.
TEST_F(RoadTest, AKickerJumpsTheCharacterOnce) {
    Runner r = MakeRunner();
    auto* kicker = MakeTrigger<Kicker>("Kicker");
    Frames(1);
    kicker->OnTriggerEnter(r.capsule);
    EXPECT_TRUE(r.controller->jumping);
    EXPECT_FALSE(kicker->col->enabled());
    EXPECT_TRUE(Played("spring"));
    EXPECT_EQ(TaskUnits(2), 1);
}

TEST_F(RoadTest, WallBricksBurstAndVanishOneAfterAnother) {
    Runner r = MakeRunner(0.5f, 0.5f);
    auto* wall = MakeTrigger<Wall>("Wall", {0, 0, 3});
    wall->calculationTall = "-10";
    wall->calculationWeight = "-5";
    for (int i = 0; i < 3; ++i) {
        auto* brick = qv::GameObject::Create("Brick", wall->transform());
        brick->transform()->SetLocalPosition({float(i) - 1, 1, 0});
        brick->AddComponent<qv::BoxCollider>()->SetSize({0.9f, 0.5f, 0.5f});
        // Kinematic bricks hold still, without falling or being pushed, until the wall is hit.
        brick->AddComponent<qv::Rigidbody>()->SetKinematic(true);
        wall->wallBoxs1.push_back(brick->transform());
    }
    Frames(1);
    wall->OnTriggerEnter(r.capsule);
    EXPECT_NEAR(r.body->Tall, 0.4f, 1e-6f);
    EXPECT_NEAR(r.body->Weight, 0.45f, 1e-6f);
    EXPECT_EQ(TaskUnits(19), 1);
    // Bricks vanish 0.1 s apart from 3.1 s on, so with three of them the last goes at 3.3 s. The
    // two child counts are taken on either side, at about 3.15 s and 3.4 s.
    EXPECT_FLOAT_EQ(wall->delayDestroyTime, 3.3f);
    Seconds(3.15);
    EXPECT_EQ(wall->transform()->childCount(), 2) << "the first brick goes at 3.1 s";
    Seconds(0.25);
    EXPECT_EQ(wall->transform()->childCount(), 0);
}

// A straight road piece with a solid box, standing in for the built road.
class BoxRoadPart : public RoadPart {
    QV_COMPONENT(BoxRoadPart)
public:
    // Nothing to build: the test adds the box itself.
    void Init() override {}
    // Here t runs from 0 to 1 over the whole piece, so t = 1 gives z 10. This must agree with
    // Length and EndPoint below.
    qv::Vec3 GetPointAtTime(float t) override { return {0, 0, t * 10}; }
    qv::Quat GetDirectionAtTime(float) override { return qv::QuatIdentity; }
    float Length() const override { return 10; }
    qv::Vec3 EndPoint() const override { return {0, 0, 10}; }
    qv::Vec3 OutDirection() const override { return {0, 0, 1}; }
    bool IsAirLine() const override { return false; }
};

}  // namespace
}  // namespace game

#include "engine/core/reflection_json.h"
namespace game {
namespace {
// The class has no fields of its own, so it reflects just those of RoadPart.
QV_REFLECT(BoxRoadPart) {
    t.Inherit<RoadPart>();
}

TEST_F(RoadTest, ThePoolSinksThroughTheRoadAndLeavingRestoresSolidRoad) {
    auto* roadObject = qv::GameObject::Create("Level");
    Road* road = roadObject->AddComponent<Road>();
    auto* part = qv::GameObject::Create("Part", roadObject->transform());
    part->AddComponent<BoxRoadPart>();
    auto* slab = part->AddComponent<qv::BoxCollider>();
    slab->SetSize({6, 1, 10});
    // The pool triggers reach the road through the GameManager. Without this they do nothing, as
    // the next test shows.
    GameManager::Instance()->SetLevelRoad(road);
    Runner r = MakeRunner();
    r.root->transform()->SetPosition({1, 0, 2});
    auto* enter = MakeTrigger<WaterPoolEnterTrigger>("PoolIn");
    auto* out = MakeTrigger<WaterPoolOutTrigger>("PoolOut");
    Frames(1);

    enter->OnTriggerEnter(r.capsule);
    // While the slab is a trigger it doesn't hold the body up, so the character can pass through
    // it to the pool floor.
    EXPECT_TRUE(slab->isTrigger()) << "the road lets the character sink";
    EXPECT_EQ(part->layer(), kRoadLayer);
    EXPECT_TRUE(r.controller->IsInPool());
    EXPECT_TRUE(r.controller->ignoreUpdate);
    EXPECT_FALSE(enter->GetComponent<qv::BoxCollider>()->enabled());
    // The sink is a timed move during which the controller is paused. It carries the character 0.5
    // forward, from z 2 to 2.5, and is over by now.
    Seconds(0.9);
    EXPECT_NEAR(r.root->transform()->position().y, kPoolFloorHeight, 0.01f);
    EXPECT_NEAR(r.root->transform()->position().z, 2.5f, 0.01f);
    EXPECT_FALSE(r.controller->ignoreUpdate) << "the run resumes on the pool floor";

    out->OnTriggerEnter(r.capsule);
    EXPECT_FALSE(slab->isTrigger()) << "solid again";
    EXPECT_EQ(part->layer(), kRoadLayer) << "stays on the Road layer";
    // The road turns solid at once, but the pool state and the pause last through the climb, which
    // ends at road height one unit further on, at z 3.5.
    EXPECT_TRUE(r.controller->IsInPool()) << "until it lands";
    Seconds(0.9);
    EXPECT_NEAR(r.root->transform()->position().y, 0, 0.01f);
    EXPECT_NEAR(r.root->transform()->position().z, 3.5f, 0.01f);
    EXPECT_FALSE(r.controller->IsInPool());
    EXPECT_FALSE(r.controller->ignoreUpdate);
}

TEST_F(RoadTest, APoolWithoutALevelRoadDoesNothing) {
    Runner r = MakeRunner();
    auto* enter = MakeTrigger<WaterPoolEnterTrigger>("PoolIn");
    Frames(1);
    enter->OnTriggerEnter(r.capsule);
    EXPECT_FALSE(r.controller->IsInPool());
    // The trigger isn't spent by a touch that had no effect.
    EXPECT_TRUE(enter->GetComponent<qv::BoxCollider>()->enabled());
}

}  // namespace
}  // namespace game
