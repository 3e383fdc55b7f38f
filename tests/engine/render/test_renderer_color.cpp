/*
 * Checks the colour a mesh renderer reports, whether it comes from its material, from its own
 * override or from a running tween. Two renderers share one material, so an override that leaked
 * would show in the other renderer or in the material itself. The tween test steps the world,
 * since tweens advance with its frames.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer_tweens.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

TEST(RendererColor, OverrideReplacesTheMaterialColourForThisRendererOnly) {
    World world;
    auto shared = Material::Make(Colors::Red);
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetMaterial(shared);
    b->SetMaterial(shared);
    EXPECT_EQ(a->GetColor(), Colors::Red);
    a->SetColor(Colors::Blue);
    EXPECT_EQ(a->GetColor(), Colors::Blue);
    EXPECT_EQ(b->GetColor(), Colors::Red);
    EXPECT_EQ(shared->color, Colors::Red);
    a->ClearColorOverride();
    EXPECT_EQ(a->GetColor(), Colors::Red);
}

TEST(RendererColor, TweenReachesTheColourAndStopsWithTheRenderer) {
    World world;
    auto* go = GameObject::Create("gate");
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMaterial(Material::Make(Colors::Black));
    TweenRendererColor(r, Colors::White, 0.5f);
    testing::StepSeconds(world, 0.25);
    Color mid = r->GetColor();
    // Half the tween's time has passed. The wide bounds leave the easing curve open.
    EXPECT_GT(mid.r, 0.05f);
    EXPECT_LT(mid.r, 0.95f);
    testing::StepSeconds(world, 0.4);
    EXPECT_EQ(r->GetColor(), Colors::White);
    TweenRendererColor(r, Colors::Black, 1);
    // The new tween has a full second to run, so its target goes away while it is still under way.
    Destroy(go);
    testing::StepSeconds(world, 0.5);  // no use of the destroyed renderer (the sanitizers watch)
}

}  // namespace
}  // namespace qv
