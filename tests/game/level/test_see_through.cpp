// Scenery between the camera and the character fades, by the sightline and no wider than its
// padding, and comes back exactly as it was: its own colour override kept, also when it is
// switched off in the middle of a fade.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/see_through.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

class SeeThroughTest : public testing::LevelTest {
protected:
    // The camera at (0, 9, -9) looking at a character standing at the origin: the sightline to
    // its middle (y 1) crosses z = -4.5 at y 5.
    const qv::Vec3 eye{0, 9, -9};
    const qv::Vec3 low{0, 0.5f, 0}, high{0, 1.5f, 0};

    /// An arch with one beam 1 high and 0.02 deep centred at `beamY`, on the plane z = -4.5.
    SeeThrough* MakeArch(float beamY, qv::MeshRenderer** beamOut, float z = -4.5f) {
        auto* arch = qv::GameObject::Create("Arch");
        arch->transform()->SetPosition({0, 0, z});
        auto* beam = qv::GameObject::Create("Beam", arch->transform());
        beam->transform()->SetLocalPosition({0, beamY, 0});
        beam->transform()->SetLocalScale({8, 1, 0.02f});
        beam->AddComponent<qv::MeshFilter>()->primitive = "Box";
        auto* r = beam->AddComponent<qv::MeshRenderer>();
        r->SetMaterial(qv::Material::Make(qv::Color(1, 0.4f, 0.6f, 1)));
        *beamOut = r;
        return arch->AddComponent<SeeThrough>();
    }
    void Fade(float seconds, float radius = 0.25f) {
        for (float t = 0; t < seconds; t += 1.f / 60)
            SeeThrough::FadeBetween(eye, low, high, radius, 1.f / 60);
    }
};

TEST_F(SeeThroughTest, FadesOnlyWhereTheSightlineMeetsTheBoxWithinThePadding) {
    // Padded by 0.25 the beam is 1.5 high and spans z -4.76 .. -4.24; there the sightline to
    // the head (y 1.5) runs at most 5.467 high and the one to the knees (y 0.5) at least 4.504.
    struct Row {
        float beamY;
        bool fades;
    } rows[] = {
        {5.0f, true},    // across all three
        {6.20f, true},   // its padded bottom (5.45) just under the head's line
        {6.23f, false},  // just over it
        {3.77f, true},   // its padded top (4.52) just over the knees' line
        {3.74f, false},  // just under it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.beamY);
        qv::MeshRenderer* beam = nullptr;
        SeeThrough* arch = MakeArch(row.beamY, &beam);
        Fade(0.5f);
        EXPECT_EQ(arch->alpha < 1, row.fades);
        EXPECT_EQ(beam->overrideColor, row.fades);
        if (row.fades) {
            EXPECT_FLOAT_EQ(arch->alpha, arch->fadedAlpha);
            EXPECT_NEAR(beam->color.a, arch->fadedAlpha, 1e-6f);
        }
        qv::Destroy(arch->gameObject());
        Frames(1);
    }
}

TEST_F(SeeThroughTest, SceneryJustPastTheCharacterFadesOnlyWhileItsPaddingReachesIt) {
    // A beam at the character's height standing behind it: padded by 0.25 its front is
    // 0.26 before its centre, and the sightlines end at the character (z 0).
    struct Row {
        float z;
        bool fades;
    } rows[] = {{0.2595f, true}, {0.2605f, false}, {3.f, false}, {-12.f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.z);
        qv::MeshRenderer* beam = nullptr;
        SeeThrough* arch = MakeArch(1, &beam, row.z);
        Fade(0.5f);
        EXPECT_EQ(arch->alpha < 1, row.fades);
        qv::Destroy(arch->gameObject());
        Frames(1);
    }
}

TEST_F(SeeThroughTest, ComesBackAsItWasWhenClearOrSwitchedOffMidFade) {
    const qv::Color own(0.2f, 0.9f, 0.3f, 0.8f);
    struct Row {
        const char* name;
        bool ownOverride;
        bool switchOff;
    } rows[] = {
        {"material colour, passed", false, false},
        {"own colour, passed", true, false},
        {"material colour, switched off", false, true},
        {"own colour, switched off", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qv::MeshRenderer* beam = nullptr;
        SeeThrough* arch = MakeArch(5, &beam);
        // Painted after the scenery first looked at its renderers (as bars are, at run time).
        ASSERT_TRUE(arch->Blocks(eye, low, high, 0));
        if (row.ownOverride) beam->SetColor(own);
        const qv::Color shown = beam->GetColor();
        Fade(0.05f);
        ASSERT_LT(arch->alpha, 1);
        EXPECT_NEAR(beam->color.a, shown.a * arch->alpha, 1e-6f) << "fades its own colour";
        if (row.switchOff) {
            arch->gameObject()->SetActive(false);
        } else {
            arch->transform()->SetPosition({0, 1.6f, -4.5f});  // lifted clear of the sightlines
            Fade(1);
        }
        EXPECT_EQ(beam->overrideColor, row.ownOverride);
        EXPECT_EQ(beam->GetColor(), shown);
        qv::Destroy(arch->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace game
