/*
 * Checks how particles are emitted, age, move and take their colour, and what the renderer does
 * without a graphics context. The fixture installs the render systems in a fresh world. Tests of
 * timing set up a playing system and step that world, while tests of motion, shape and colour stop
 * the system first and call it directly, so that no frame adds particles of its own.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/canvas2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

// A world with the render systems, stepped headless (no GL context anywhere).
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { InstallRenderSystems(world); }
    // A newly added system already plays, so passing false stops it before the first step.
    ParticleSystem* Make(bool play = true) {
        auto* go = GameObject::Create("fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        if (!play) ps->Stop();
        return ps;
    }
    World world;
};

TEST_F(ParticleTest, RateOverTimeEmitsThatManyPerSecond) {
    auto* ps = Make();
    ps->rateOverTime = 30;
    ps->startLifetime = 10;
    ps->duration = 5;
    // Sixty frames make one second, and the 10 s lifetime means none have died yet. The tolerance
    // of 1 allows for a particle falling just to either side of the last frame.
    testing::StepFrames(world, 60);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(ParticleTest, BurstThenLifetimeEndsTheEffect) {
    auto* ps = GameObject::Create("burst")->AddComponent<ParticleSystem>();
    // Stopping and clearing first lets Play begin a new cycle with the settings below, so the
    // burst at time 0 comes on the first step.
    ps->Stop();
    ps->Clear();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 25}, {0.5f, 5}};
    ps->looping = false;
    ps->duration = 1;
    ps->startLifetime = 0.8f;
    ps->Play();
    testing::StepFrames(world, 1);
    EXPECT_EQ(ps->particleCount(), 25);
    testing::StepSeconds(world, 0.55);
    EXPECT_EQ(ps->particleCount(), 30);  // the first 25 are still alive at 0.57 s
    // Now at about 0.92 s: the first burst is past its 0.8 s life, while the second, emitted at
    // 0.5 s, lasts until about 1.3 s.
    testing::StepSeconds(world, 0.35);
    EXPECT_EQ(ps->particleCount(), 5);  // the first burst has died
    EXPECT_TRUE(ps->isPlaying());
    testing::StepSeconds(world, 1);
    EXPECT_FALSE(ps->isPlaying());  // not looping: one cycle of 1 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, LoopingRepeatsBurstsAndMaxParticlesCaps) {
    auto* ps = Make();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 40}};
    ps->duration = 0.5f;
    ps->startLifetime = 5;
    ps->maxParticles = 100;
    // Three bursts of 40 would make 120, and with a 5 s life none have died, so the cap is what
    // holds the count at 100.
    testing::StepSeconds(world, 1.2);  // cycles start at 0, 0.5, 1.0
    EXPECT_EQ(ps->particleCount(), 100);
}

TEST_F(ParticleTest, StopKeepsLiveParticlesAndClearRemovesThem) {
    auto* ps = Make();
    ps->rateOverTime = 100;
    ps->startLifetime = 3;
    testing::StepSeconds(world, 0.5);
    // About 50 by now. None reaches its 3 s life in the next half second, so an equal count later
    // means that Stop ended emission and removed nothing.
    int n = ps->particleCount();
    EXPECT_GT(n, 40);
    ps->Stop();
    testing::StepSeconds(world, 0.5);
    EXPECT_EQ(ps->particleCount(), n);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, GravityAndSpeedMoveParticlesInWorldSpace) {
    auto* ps = Make(false);
    ps->transform()->SetPosition({0, 10, 0});
    ps->shape = ParticleShape::Point;
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->startLifetime = 10;
    ps->Emit(1);
    // Gravity changes the velocity first, to 2 - 9.81 = -7.81, and the particle then moves by that
    // for the whole second, from 10 to 2.19. Moving before adding gravity would give 12.
    ps->Simulate(1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 0, 1e-5);
    EXPECT_NEAR(p.position.y, 10 + 2 - 9.81f, 1e-4);  // one explicit Euler step
    ps->transform()->SetPosition({5, 0, 0});
    EXPECT_NEAR(ps->particles()[0].position.x, 0, 1e-5);  // world space: left behind
}

TEST_F(ParticleTest, ConeStaysWithinItsAngle) {
    auto* ps = Make(false);
    ps->shape = ParticleShape::Cone;
    // The angle is measured from the up axis to the side of the cone, so the full opening is 40
    // degrees. The check below allows half a degree more for rounding.
    ps->coneAngle = 20;
    ps->radius = 0;
    ps->Emit(200);
    for (const Particle& p : ps->particles())
        EXPECT_LE(Angle(p.velocity, Vectors::Up), 20.5f);
}

TEST_F(ParticleTest, ColourOverLifeBlendsKeysAndTintsWithStartColour) {
    auto* ps = Make(false);
    ps->startColor = Color(1, 1, 1, 0.5f);
    // Life 0.25 is halfway between the first two keys, giving (0.5, 0.5, 0). Alpha is the key's
    // times the start colour's, 1 * 0.5 = 0.5, and past life 1 the last key holds.
    ps->colorOverLife = {{0, Colors::Red}, {0.5f, Colors::Green}, {1, Color(0, 0, 1, 0)}};
    EXPECT_EQ(ps->ColorAt(0), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(ps->ColorAt(0.25f), Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(ps->ColorAt(1), Color(0, 0, 1, 0));
    EXPECT_EQ(ps->ColorAt(2), Color(0, 0, 1, 0));
}

TEST_F(ParticleTest, RendererWithoutContextOnlyClearsScreenQuads) {
    // The queue is static, so a frame has to empty it even when nothing can be drawn, or quads
    // would pile up.
    Canvas2D::Submit(Quad2D{});
    testing::StepFrames(world, 1);
    auto* r = world.GetSystem<Renderer>();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->active());
    EXPECT_TRUE(Canvas2D::Pending().empty());
    // Starting from -1 shows that ReadPixels writes the size even when it returns no pixels.
    int w = -1, h = -1;
    EXPECT_TRUE(r->ReadPixels(w, h).empty());
    EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace qv
