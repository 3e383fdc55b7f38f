// The camera follows the runner from behind and above, so the start arch's beam and the gate
// frames pass between it and the character. Playing the first level: while the beam stands on
// the sightline to the character it is drawn faded and blended (the runner shows through it),
// and once passed it is drawn exactly as authored again.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "game/level/gameplay.h"
#include "game/level/see_through.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

MeshRenderer* StartArchBeam() {
    for (game::SeeThrough* s : game::SeeThrough::all())
        if (s->gameObject()->name == "StartArch")
            if (Transform* beam = s->transform()->Find("Beam"))
                return beam->gameObject()->GetComponent<MeshRenderer>();
    return nullptr;
}

/// The beam (a unit box scaled) lies on a line from the camera to the character's head or
/// middle: walked in small steps, independent of how the game decides it.
bool BeamHidesCharacter(const Transform& beam, const Vec3& eye, const Vec3& feet) {
    const Vec3 lo = beam.position() - beam.lossyScale() * 0.5f;
    const Vec3 hi = beam.position() + beam.lossyScale() * 0.5f;
    for (float height : {1.0f, 1.7f})
        for (int i = 0; i <= 200; ++i) {
            const Vec3 p = glm::mix(eye, feet + Vec3(0, height, 0), float(i) / 200.f);
            if (glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi)))
                return true;
        }
    return false;
}

/// The beam, nearer the camera than the runner, stands on the line from the camera to the number
/// of a gate up to ten units ahead of the runner.
bool BeamHidesAGateNumber(const Transform& beam, const Vec3& eye, const Vec3& feet) {
    if (beam.position().z > feet.z) return false;
    const Vec3 lo = beam.position() - beam.lossyScale() * 0.5f;
    const Vec3 hi = beam.position() + beam.lossyScale() * 0.5f;
    for (TextLabel3D* label : FindObjectsOfType<TextLabel3D>()) {
        const Vec3 at = label->transform()->position();
        if (label->gameObject()->name != "Label" || at.z < feet.z || at.z > feet.z + 10) continue;
        for (int i = 0; i <= 200; ++i) {
            const Vec3 p = glm::mix(eye, at, float(i) / 200.f);
            if (glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi)))
                return true;
        }
    }
    return false;
}

/// The beam's draw in the camera's list is blended (drawn after the character, over it).
bool DrawnBlended(const MeshRenderer& beam) {
    std::vector<DrawItem> list;
    BuildDrawList(MakeDrawView(*Camera::main()), list);
    for (const DrawItem& item : list)
        if (item.renderer == &beam) return (item.key >> 63) == 1;
    return false;
}

TEST(CameraView, TheStartArchFadesWhileItHidesTheRunnerAndComesBackAfter) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    ASSERT_TRUE(game.RunUntil([] { return Shown("StartButton"); }, 4));
    MeshRenderer* beam = StartArchBeam();
    ASSERT_NE(beam, nullptr);
    const Color authored = beam->GetColor();
    ASSERT_FALSE(beam->overrideColor);

    ASSERT_TRUE(game.Tap("StartButton"));
    game.PointerDown(game.ScreenCentre());
    GameObject* runner = game.Find("PlayerController");
    ASSERT_NE(runner, nullptr);

    int hidingFrames = 0, fadedFrames = 0, blendedFrames = 0, framesSinceHidden = -1;
    int coveringFrames = 0, fadedOverNumbers = 0;
    bool restored = false;
    game.RunUntil(
        [&] {
            const Vec3 eye = Camera::main()->transform()->position();
            if (BeamHidesAGateNumber(*beam->transform(), eye, runner->transform()->position())) {
                ++coveringFrames;
                fadedOverNumbers += beam->overrideColor && beam->color.a <= 0.35f;
            }
            if (BeamHidesCharacter(*beam->transform(), eye, runner->transform()->position())) {
                ++hidingFrames;
                framesSinceHidden = 0;
                // Faded already when it reaches the line, not only a few frames later.
                fadedFrames += beam->overrideColor && beam->color.a <= 0.35f;
                blendedFrames += DrawnBlended(*beam);
            } else if (framesSinceHidden >= 0 && ++framesSinceHidden > 60) {
                restored = !beam->overrideColor && beam->GetColor() == authored;
                return true;
            }
            return false;
        },
        8);
    game.PointerUp();

    ASSERT_GT(hidingFrames, 0) << "the camera passes under the arch on the first level";
    EXPECT_EQ(fadedFrames, hidingFrames) << "faded on every frame it stands in the way";
    EXPECT_EQ(blendedFrames, hidingFrames) << "and drawn blended over the runner";
    EXPECT_TRUE(restored) << "drawn as authored once passed";
    ASSERT_GT(coveringFrames, 0) << "just passed over, the beam stands before the next gates";
    EXPECT_EQ(fadedOverNumbers, coveringFrames) << "faded while it covers a gate's number";
}

}  // namespace
}  // namespace qv::testing
