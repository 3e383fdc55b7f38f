/*
 * Checks how a camera maps world points to pixels and back, and which camera counts as the main
 * one. The fixture gives each test a fresh world with one tagged camera and a 540 by 960 screen,
 * so the middle of the picture is (270, 480) in the expected values. The tests then move, turn or
 * reconfigure that camera and project points through it.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace qv {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Set(540, 960, 160);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        cam = go->AddComponent<Camera>();
    }
    // Built before SetUp creates the camera object in it; cam is a plain pointer that the fixture
    // does not delete.
    World world;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, PointStraightAheadLandsMidScreenAndZForwardIsInFront) {
    cam->transform()->SetPosition({3, 2, -5});
    Vec3 s = cam->WorldToScreenPoint({3, 2, 5});
    EXPECT_NEAR(s.x, 270, 1e-3);
    EXPECT_NEAR(s.y, 480, 1e-3);
    // Depth is measured along the view direction: 5 - (-5) = 10.
    EXPECT_NEAR(s.z, 10, 1e-4);
    // Right in the world is right on screen; up is up.
    EXPECT_GT(cam->WorldToScreenPoint({4, 2, 5}).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint({3, 3, 5}).y, 480);
    // Behind the camera: negative distance.
    EXPECT_LT(cam->WorldToScreenPoint({3, 2, -10}).z, 0);
    // Inside the clip volume after projection.
    Vec4 clip = cam->viewProjectionMatrix() * Vec4(3, 2, 5, 1);
    EXPECT_GT(clip.w, 0);
    EXPECT_LT(std::abs(clip.z / clip.w), 1);
}

TEST_F(CameraTest, YawAndPitchTurnTheViewAsTheWorldConventionSays) {
    cam->transform()->SetEulerAngles({0, 90, 0});  // +z turns toward +x
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 270, 1e-2);
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, 0}).z, 0);
    cam->transform()->SetEulerAngles({30, 0, 0});  // looks down
    // At a pitch of 30 degrees the view line drops 10 * tan(30), about 5.77, over 10 units
    // forward, so this point lies on it and lands at mid height.
    Vec3 ground = cam->WorldToScreenPoint({0, -10 * std::tan(30 * Deg2Rad), 10});
    EXPECT_NEAR(ground.y, 480, 1e-2);
}

TEST_F(CameraTest, ScreenToWorldRoundTrip) {
    cam->transform()->SetPosition({1, 6, -8});
    cam->transform()->SetEulerAngles({20, 15, 0});
    cam->fieldOfView = 50;
    const Vec3 points[] = {{0, 0, 0}, {2, 1, 10}, {-3, 4, 30}, {0.5f, -1, 5}};
    for (const Vec3& p : points) {
        Vec3 s = cam->WorldToScreenPoint(p);
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0, 1e-3) << p.x << "," << p.y << "," << p.z;
        Ray r = cam->ScreenPointToRay(s);
        // The ray passes through the point.
        Vec3 toP = p - r.origin;
        // With a unit direction, this ratio is the sine of the angle between ray and point. It is
        // also 0 for a ray pointing the opposite way, which the dot product rules out.
        EXPECT_NEAR(glm::length(glm::cross(r.direction, toP)) / glm::length(toP), 0, 1e-4);
        EXPECT_GT(glm::dot(r.direction, toP), 0);
    }
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndSkipsTextureCameras) {
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    other->depth = -5;
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), other);
    // A camera that draws into a texture is passed over even though cam has lost its tag, and its
    // pixel size comes from the texture, not the screen.
    other->targetTexture = RenderTexture::Make(64, 64);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(other->pixelSize(), Vec2(64, 64));
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace qv
