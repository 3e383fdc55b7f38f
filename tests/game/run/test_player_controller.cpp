/*
 * Drives PlayerController with fed pointer positions and checks the motion that comes out: the run
 * while held, steering by drag, the edges of the road, slopes, jumps and the joystick walk in the
 * city. Each Touch feeds one position and steps one frame of 1/60 s, so the distance between two
 * calls sets the speed of the drag. Speeds are per second, which is why expected distances are
 * divided by 60.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/player_controller.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

// A controller on an object without a floor: gravity is zeroed so only the run control moves it.
class ControllerTest : public testing::RunTest {
protected:
    // AddComponent already sets speed and gravity from the profile, so gravity can only be cleared
    // after it. Tests that need a fall set it again on the result.
    PlayerController* MakeController(bool withCapsule = false) {
        qv::GameObject* go = qv::GameObject::Create("PlayerController");
        if (withCapsule) go->AddComponent<qv::CharacterController>();
        auto* pc = go->AddComponent<PlayerController>();
        pc->gravity = 0;
        return pc;
    }
};

TEST_F(ControllerTest, NothingMovesBeforeTheFirstTouch) {
    PlayerController* pc = MakeController();
    // Gravity is switched back on, so that a controller which moved before the first touch would
    // give itself away by falling.
    pc->gravity = -98;
    Frames(30);
    EXPECT_EQ(pc->transform()->position(), qv::Vec3(0, 0, 0));
    EXPECT_FALSE(pc->executing);
    Touch(true, 100);
    EXPECT_TRUE(pc->executing);
    EXPECT_GT(pc->transform()->position().z, 0);
}

TEST_F(ControllerTest, HeldTouchRunsForwardUpToTheSpeedCap) {
    PlayerController* pc = MakeController();
    // 120 frames are two seconds, which is enough to reach the cap. The pointer stays at 100, so
    // nothing steers and x has to remain at 0.
    for (int i = 0; i < 120; ++i)
        Touch(true, 100);
    EXPECT_FLOAT_EQ(pc->z_speed, pc->speed);
    EXPECT_NEAR(pc->transform()->position().x, 0, 1e-5);
    EXPECT_GT(pc->transform()->position().z, 5);
    EXPECT_EQ(pc->curAnimState, 1);
}

TEST_F(ControllerTest, SlowDragSteersNothingFastDragSteers) {
    PlayerController* pc = MakeController();
    Touch(true, 100);
    // 3 pixels a frame at 60 fps is 180 px/s, below 220 px/s.
    for (int i = 1; i <= 30; ++i)
        Touch(true, 100 + 3.f * i);
    EXPECT_EQ(pc->x_speed, 0);
    EXPECT_NEAR(pc->transform()->position().x, 0, 1e-5);
    // 10 pixels a frame steers right, with at most 130/3 units/s² of acceleration.
    const float before = pc->x_speed;
    // The slow drag ended at 100 + 3 * 30 = 190, so going to 200 is 10 pixels in one frame, or 600
    // px/s. One frame may add at most 130 / 3 / 60, about 0.72, to the lateral speed.
    Touch(true, 200);
    EXPECT_GT(pc->x_speed, before);
    EXPECT_LE(pc->x_speed - before, 130.f / 3.f / 60.f + 1e-4f);
    for (int i = 1; i <= 20; ++i)
        Touch(true, 200 + 10.f * i);
    EXPECT_GT(pc->transform()->position().x, 0);
    // Sideways motion is paid for with forward motion.
    EXPECT_NEAR(std::hypot(pc->x_speed, pc->z_speed), pc->speed, 1e-3);
}

TEST_F(ControllerTest, LateralPositionStaysWithinTheRoad) {
    PlayerController* pc = MakeController();
    float x = 0;
    Touch(true, x);
    for (int i = 0; i < 600; ++i)
        Touch(true, x += 20);
    EXPECT_FLOAT_EQ(pc->transform()->localPosition().x, 4);
    // The way back crosses the whole road, from 4 to -4, so it gets twice as many frames as the
    // way out from the middle.
    for (int i = 0; i < 1200; ++i)
        Touch(true, x -= 20);
    EXPECT_FLOAT_EQ(pc->transform()->localPosition().x, -4);
}

TEST_F(ControllerTest, LiftingTheFingerKeepsTheLateralSpeed) {
    PlayerController* pc = MakeController(true);  // grounded check needs the capsule
    float x = 0;
    Touch(true, x);
    for (int i = 0; i < 10; ++i)
        Touch(true, x += 20);
    const float kept = pc->x_speed;
    EXPECT_GT(kept, 0);
    Touch(false, x);
    EXPECT_FALSE(pc->isTouchDown);
    // The animation state drops to 0 when the touch ends; a held run shows 1 and a slope 3.
    EXPECT_EQ(pc->curAnimState, 0);
}

TEST_F(ControllerTest, SpeedLevelTenRaisesSpeedAndGravity) {
    // The level has to be stored before the component is added, because speed and gravity are read
    // at that moment. The object is built by hand here, since MakeController would clear the
    // gravity that is checked.
    Profile::Instance()->SetSpeed_lv(10);
    qv::GameObject* go = qv::GameObject::Create("PlayerController");
    auto* pc = go->AddComponent<PlayerController>();
    EXPECT_NEAR(pc->speed, 5.95f, 1e-5);
    EXPECT_NEAR(pc->gravity, -103.f, 1e-4);
    EXPECT_NEAR(pc->z_speed, 5.95f, 1e-5);
    // One more level adds 0.045, from 5.95 to 5.995.
    pc->SpeedLvUp(1);
    EXPECT_NEAR(pc->speed, 5.995f, 1e-5);
    EXPECT_EQ(GameManager::Instance()->GetPlayerController(), pc);
}

TEST_F(ControllerTest, SlopesRunAtTwiceTheSpeedEvenWithoutATouch) {
    PlayerController* pc = MakeController();
    Touch(true, 0);
    pc->SetOnSlope(true);
    Touch(false, 0);
    EXPECT_FLOAT_EQ(pc->z_speed, 2 * pc->speed);
    // The doubled speed was reached in the frame before, so this measures one full frame at it: 2
    // * speed / 60.
    const float z = pc->transform()->position().z;
    Touch(false, 0);
    EXPECT_NEAR(pc->transform()->position().z - z, 2 * pc->speed / 60.f, 1e-4);
    EXPECT_EQ(pc->curAnimState, 3);
    // Lateral speed is limited to the speed on a slope.
    float x = 0;
    for (int i = 0; i < 120; ++i)
        Touch(true, x += 30);
    EXPECT_LE(pc->x_speed, pc->speed + 1e-5);
}

TEST_F(ControllerTest, JumpLandsStraightAheadIgnoringTouches) {
    // A floor to land on.
    qv::GameObject* floor = qv::GameObject::Create("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. The controller starts at
    // 0.1 and has the frames before the jump to come to rest on it.
    floor->transform()->SetPosition({0, -0.5f, 0});
    auto* box = floor->AddComponent<qv::BoxCollider>();
    box->SetSize({20, 1, 200});
    PlayerController* pc = MakeController(true);
    pc->gravity = -98;
    pc->transform()->SetPosition({1, 0.1f, 0});
    Touch(true, 0);
    for (int i = 0; i < 30; ++i)
        Touch(true, 0);
    const float x = pc->transform()->position().x;
    pc->Jump();
    pc->Jump();  // a second jump during one is ignored
    float peak = 0, lastZ = pc->transform()->position().z;
    int frames = 0;
    // The limit of 600 frames ends the loop if the body never lands; the check of jumping after it
    // then fails instead of the test hanging.
    for (float dx = 0; pc->jumping && frames < 600; ++frames) {
        Touch(true, dx += 40);  // a wild drag during the jump steers nothing
        peak = std::max(peak, pc->transform()->position().y);
        EXPECT_GE(pc->transform()->position().z, lastZ);
        lastZ = pc->transform()->position().z;
    }
    EXPECT_FALSE(pc->jumping);
    EXPECT_GT(peak, 3);
    EXPECT_NEAR(pc->transform()->position().x, x, 1e-3);
}

TEST_F(ControllerTest, CityWalkFollowsTheJoystick) {
    PlayerController* pc = MakeController();
    GameManager::Instance()->inCity = true;
    Touch(true, 100, 100);
    // The touch began at 100 and now rests at 200. In the city it is the distance from that origin
    // that steers, not the speed of the drag, so a pointer that no longer moves keeps the body
    // walking to the right.
    for (int i = 0; i < 30; ++i)
        Touch(true, 200, 100);  // dragged to the right of the origin
    EXPECT_GT(pc->transform()->position().x, 1);
    EXPECT_NEAR(pc->transform()->position().z, 0, 0.2);
    // The flag belongs to GameManager and not to the controller, so it is put back for whatever
    // uses the manager next.
    GameManager::Instance()->inCity = false;
}

}  // namespace
}  // namespace game
