/*
 * Checks fog visibility, sky colour sampling, and the reading of sky and material settings from
 * JSON, all through direct calls with no world or renderer. The JSON tests hold a log capture
 * while parsing, because a bad or unknown field should leave a usable object and a message, while
 * text that is not a JSON object gives null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

TEST(Fog, VisibilityFormulas) {
    // The last three values are start, end and density. Linear fog at distance 20 gives (30 - 20)
    // / (30 - 10) = 0.5.
    FogSettings lin{true, FogMode::Linear, Colors::White, 10, 30, 0};
    FogSettings exp1{true, FogMode::Exponential, Colors::White, 0, 0, 0.05f};
    // Density 0.05 times distance 20 is 1, where both exponential modes meet at exp(-1). At
    // distance 10 the product is 0.5, and its square gives exp(-0.25).
    FogSettings exp2{true, FogMode::ExponentialSquared, Colors::White, 0, 0, 0.05f};
    // At distance 1000 the linear settings would hide everything, so a visibility of 1 there can
    // only come from the switch.
    FogSettings off = lin;
    off.enabled = false;
    struct Case {
        const FogSettings* fog;
        float distance;
        float visible;
    } cases[] = {
        {&lin, 0, 1},
        {&lin, 10, 1},
        {&lin, 20, 0.5f},
        {&lin, 30, 0},
        {&lin, 100, 0},
        {&exp1, 0, 1},
        {&exp1, 20, std::exp(-1.f)},
        {&exp2, 20, std::exp(-1.f)},
        {&exp2, 10, std::exp(-0.25f)},
        {&off, 1000, 1},
    };
    for (auto& c : cases)
        EXPECT_NEAR(FogVisibility(*c.fog, c.distance), c.visible, 1e-5) << c.distance;
}

TEST(Sky, GradientRunsFromHorizonToTopAndBottom) {
    SkyMaterial sky;
    sky.top = Color(0, 0, 1);
    sky.horizon = Color(1, 1, 1);
    sky.bottom = Color(0, 1, 0);
    EXPECT_EQ(sky.Sample({0, 1, 0}), sky.top);
    EXPECT_EQ(sky.Sample({1, 0, 0}), sky.horizon);
    EXPECT_EQ(sky.Sample({0, -1, 0}), sky.bottom);
    // This direction is not of unit length and points 45 degrees up. Red is 1 at the horizon and 0
    // at the top, so a value strictly between the two shows a blend.
    Color mid = sky.Sample({0, 1, 1});
    EXPECT_GT(mid.r, 0);
    EXPECT_LT(mid.r, 1);
}

TEST(Sky, ReadsJsonAndReportsBadFields) {
    testing::LogCapture log;
    auto sky = SkyMaterial::FromJson(
        R"({"kind": "sun", "top": "#102030", "horizon": "nope", "sunSize": 6})", "sky1.json");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->kind, SkyKind::SunAndSky);
    EXPECT_EQ(sky->top, Color::Hex(0x102030));
    EXPECT_FLOAT_EQ(sky->sunSize, 6);
    EXPECT_TRUE(log.Contains("horizon"));
    // Valid JSON, but an array has no fields to read.
    EXPECT_EQ(SkyMaterial::FromJson("[1, 2]", "bad.json"), nullptr);
}

TEST(Material, ReadsJsonFieldsAndKeepsDefaultsForTheRest) {
    testing::LogCapture log;
    auto m =
        Material::FromJson(R"({"color": "#ff8800", "lit": false, "flat": true, "transparent": true,
                                    "emission": [0.1, 0.2, 0.3], "shiny": 1})",
                           "Materials/orange.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color, Color::Hex(0xff8800));
    EXPECT_FALSE(m->lit);
    EXPECT_TRUE(m->transparent);
    EXPECT_EQ(m->emission, Color(0.1f, 0.2f, 0.3f));
    // The JSON does not mention this field, so it keeps its default.
    EXPECT_FALSE(m->doubleSided);
    EXPECT_TRUE(log.Contains("shiny"));
    auto semi = Material::FromJson(R"({"color": "#ff880080"})", "semi.json");
    // With eight hex digits the last pair is alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(semi->color.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(Material::FromJson("not json", "broken.json"), nullptr);
    EXPECT_TRUE(log.Contains("broken.json"));
}

TEST(Material, CopiesKeepTheirOwnIdentityForBatching) {
    auto a = Material::Make(Colors::Red);
    Material b = *a;
    EXPECT_EQ(b.color, Colors::Red);
    // Equal contents do not make an equal id, so the copy is not taken for the material it came
    // from.
    EXPECT_NE(b.id(), a->id());
}

}  // namespace
}  // namespace qv
