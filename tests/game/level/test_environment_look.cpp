// Fog and camera presets, the timed sky cycle, billboards and the custom cursor.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/level/billboard_object.h"
#include "game/level/custom_cursor.h"
#include "game/level/enable_depth.h"
#include "game/level/environment_settings.h"
#include "game/level/skybox_manager.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

// Builds small scenes in code, steps frames and reads back what the look components wrote to the
// global render settings, the main camera and a few transforms. One helper makes the tagged main
// camera, the other an environment host that stays inactive until its fields and preset child are
// complete. The sky cycle test steps the world itself to control the time, while the others run a
// single frame. Render settings and pointer input are shared by the whole program, so a test that
// changes them inside a loop or at its end puts them back.
class EnvironmentLookTest : public testing::LevelTest {
protected:
    qv::Camera* MakeMainCamera() {
        auto* go = qv::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        // Differs from the preset's (1, 12, -20), so the fog test can tell whether the preset's
        // pose was copied.
        go->transform()->SetPosition({0, 5, -5});
        return go->AddComponent<qv::Camera>();
    }
    // Settings with a disabled preset camera child.
    EnvironmentSettings* MakeSettings(bool overrideCamera) {
        auto* go = qv::GameObject::Create("Environment");
        // Adding the component to an inactive object delays its waking until the last
        // SetActive(true), when the fields and the preset child are in place.
        go->SetActive(false);
        auto* settings = go->AddComponent<EnvironmentSettings>();
        settings->fog = true;
        settings->fogColor = qv::Color(0.9f, 0.8f, 1, 1);
        settings->fogMode = qv::FogMode::ExponentialSquared;
        settings->fogStart = 12;
        settings->fogEnd = 80;
        settings->fogDensity = 0.02f;
        settings->overrideCanmeraSettings = overrideCamera;
        auto* preset = qv::GameObject::Create("Preset", go->transform());
        preset->transform()->SetPosition({1, 12, -20});
        preset->transform()->SetLocalRotation(qv::Euler(25, 0, 0));
        auto* cam = preset->AddComponent<qv::Camera>();
        cam->fieldOfView = 48;
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 400;
        cam->clearFlags = qv::CameraClearFlags::SolidColor;
        cam->backgroundColor = qv::Color(1, 0, 0, 1);
        cam->SetEnabled(false);
        go->SetActive(true);
        return settings;
    }
};

TEST_F(EnvironmentLookTest, FogIsAppliedWithOrWithoutTheCameraPreset) {
    for (bool overrideCamera : {false, true}) {
        SCOPED_TRACE(overrideCamera);
        // Without the reset, fog from the first pass would still be there in the second and its
        // checks could pass on old values.
        qv::RenderSettings::Reset();
        qv::Camera* main = MakeMainCamera();
        MakeSettings(overrideCamera);
        Frames(1);
        const qv::FogSettings& fog = qv::RenderSettings::fog();
        EXPECT_TRUE(fog.enabled);
        EXPECT_EQ(fog.mode, qv::FogMode::ExponentialSquared);
        EXPECT_EQ(fog.start, 12);
        EXPECT_EQ(fog.end, 80);
        EXPECT_FLOAT_EQ(fog.density, 0.02f);
        EXPECT_EQ(fog.color, qv::Color(0.9f, 0.8f, 1, 1));
        if (overrideCamera) {
            EXPECT_EQ(main->transform()->position(), qv::Vec3(1, 12, -20));
            EXPECT_EQ(main->fieldOfView, 48);
            EXPECT_EQ(main->nearClipPlane, 0.5f);
            EXPECT_EQ(main->farClipPlane, 400);
            EXPECT_EQ(main->clearFlags, qv::CameraClearFlags::SolidColor);
            EXPECT_EQ(main->backgroundColor, qv::Color(1, 0, 0, 1));
        } else {
            EXPECT_EQ(main->transform()->position(), qv::Vec3(0, 5, -5));
            // Nothing here sets 60 or Skybox, so these are the camera's defaults; the preset's 48
            // or SolidColor would show up as a leak.
            EXPECT_EQ(main->fieldOfView, 60);
            EXPECT_EQ(main->clearFlags, qv::CameraClearFlags::Skybox);
        }
        // Both objects must go at once: a leftover would give the second pass two main cameras and
        // two objects named Environment.
        qv::DestroyImmediate(main->gameObject());
        qv::DestroyImmediate(qv::GameObject::Find("Environment"));
    }
}

// The sky changes at 2, 4, 6 and 8 seconds. The first change shows index 1, not 0, and the cycle
// then wraps: 1, 2, 0, 1.
TEST_F(EnvironmentLookTest, SkyboxManagerMovesOnEveryDelay) {
    auto* go = qv::GameObject::Create("Skies");
    auto* manager = go->AddComponent<SkyboxManager>();
    for (int i = 0; i < 3; ++i)
        manager->materials.push_back(std::make_shared<qv::SkyMaterial>());
    manager->delay = 2;
    // Compares pointers, since the three materials are built alike; -1 means that none of them is
    // the current sky.
    auto shownIndex = [&]() -> int {
        for (int i = 0; i < 3; ++i)
            if (qv::RenderSettings::skybox() == manager->materials[size_t(i)]) return i;
        return -1;
    };
    // Quarter-second frames, so each delay ends exactly on a frame.
    const struct {
        double seconds;
        int material;
    } steps[] = {{1.75, -1}, {2.25, 1}, {4.25, 2}, {6.25, 0}, {8.25, 1}};
    double now = 0;
    for (auto& s : steps) {
        SCOPED_TRACE(s.seconds);
        // Time runs on from row to row, so the rows must be in ascending order. The first takes
        // seven steps (7 * 0.25 = 1.75), the next two more.
        while (now < s.seconds - 1e-9) {
            world->Step(0.25);
            now += 0.25;
        }
        EXPECT_EQ(shownIndex(), s.material);
    }
}

TEST_F(EnvironmentLookTest, BillboardFacesTheCameraAndCursorFollowsThePointer) {
    qv::Camera* main = MakeMainCamera();
    main->transform()->SetRotation(qv::Euler(30, 45, 0));
    auto* sprite = qv::GameObject::Create("Sprite");
    sprite->AddComponent<BillboardObject>();

    auto* pointer = qv::GameObject::Create("Pointer");
    auto* cursorHost = qv::GameObject::Create("Cursor");
    // The pointer is hidden on waking, before a frame runs, so customCursor has to be set while
    // the host is still inactive.
    cursorHost->SetActive(false);
    auto* cursor = cursorHost->AddComponent<CustomCursor>();
    cursor->customCursor = pointer->transform();
    cursorHost->SetActive(true);
    EXPECT_FALSE(pointer->activeSelf()) << "hidden when created";

    auto* depthHost = qv::GameObject::Create("DepthCam");
    depthHost->AddComponent<qv::Camera>()->SetEnabled(false);
    auto* depth = depthHost->AddComponent<EnableDepth>();

    qv::Input::FeedPointer(true, {120, 340});
    Frames(1);
    const qv::Quat a = sprite->transform()->rotation(), b = main->transform()->rotation();
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5f);
    EXPECT_EQ(pointer->transform()->position(), qv::Vec3(120, 340, 0));
    EXPECT_TRUE(depth->depthTextureRequested);
    EXPECT_EQ(depth->cam.Get(), depthHost->GetComponent<qv::Camera>());
    // Input state outlives the test, so the true fed above is taken back for the next one.
    qv::Input::FeedPointer(false, {120, 340});
}

}  // namespace
}  // namespace game
