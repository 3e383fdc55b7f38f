#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"

namespace qv {
namespace {

// A camera at the origin looking along +z at a "+20" label ten metres ahead.
class LabelEdgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Set(540, 960, 160);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        cam = go->AddComponent<Camera>();
        label = GameObject::Create("Label")->AddComponent<TextLabel3D>();
        label->text = "+20";
        label->transform()->SetPosition({0, 0, 10});
    }
    void TearDown() override {
        Screen::SetReservedTop(0);
        Screen::SetReservedBottom(0);
    }
    // Metres per pixel ten metres ahead (the vertical field of view spans the height).
    float MetresPerPixel() const {
        return 2 * 10 * std::tan(cam->fieldOfView * 0.5f * Deg2Rad) / float(Screen::height());
    }
    World world;
    Camera* cam = nullptr;
    TextLabel3D* label = nullptr;
};

TEST_F(LabelEdgeTest, AWholeLabelWellInsideKeepsItsColourAndTheBoxHoldsTheGlyphsAndRim) {
    auto box = label->BoxOnScreen(*cam);
    ASSERT_TRUE(box.inFront);
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 270, 1);
    // About a metre high (size 1) with its rim, so some 83 pixels at ten metres.
    EXPECT_NEAR(box.max.y - box.min.y, 1 / MetresPerPixel(), 20);
    EXPECT_FLOAT_EQ(label->EdgeFade(*cam), 1);
}

TEST_F(LabelEdgeTest, ALabelFadesAsItNearsAnEdgeAndIsGoneBeforeAnyOfItIsCut) {
    const auto centred = label->BoxOnScreen(*cam);
    const float band = 0.04f * 540;
    struct Case {
        const char* what;
        float margin;  // pixels between the box and the left edge
        float fade;
    };
    const Case cases[] = {
        {"well inside", 2 * band, 1},
        {"at the band", band, 1},
        {"half way in the band", band / 2, 0.5f},
        {"touching the edge", 0, 0},
        {"cut by the edge", -10, 0},
        {"off the screen", -400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float shift = (c.margin - centred.min.x) * MetresPerPixel();
        label->transform()->SetPosition({shift, 0, 10});
        EXPECT_NEAR(label->BoxOnScreen(*cam).min.x, c.margin, 1.5f);
        EXPECT_NEAR(label->EdgeFade(*cam), c.fade, 0.08f);
    }
    label->transform()->SetPosition({0, 0, -10});
    EXPECT_FALSE(label->BoxOnScreen(*cam).inFront);
    EXPECT_EQ(label->EdgeFade(*cam), 0) << "behind the camera";
}

TEST_F(LabelEdgeTest, TheReservedStripsCutTheWindowsViewButNotATexturesView) {
    const auto box = label->BoxOnScreen(*cam);
    // The HUD's bar reaching down over the label's top; then the banner's strip over its foot.
    Screen::SetReservedTop(960 - int(box.max.y) + 5);
    EXPECT_EQ(label->EdgeFade(*cam), 0);
    Screen::SetReservedTop(960 - int(box.max.y) - 60);
    EXPECT_FLOAT_EQ(label->EdgeFade(*cam), 1);
    Screen::SetReservedTop(0);
    Screen::SetReservedBottom(int(box.min.y) + 5);
    EXPECT_EQ(label->EdgeFade(*cam), 0);
    // A camera drawing into a texture (the shop's preview) has no bars over its picture.
    cam->targetTexture = RenderTexture::Make(540, 960);
    EXPECT_FLOAT_EQ(label->EdgeFade(*cam), 1);
}

TEST_F(LabelEdgeTest, NothingToDrawHasNoBoxOnScreen) {
    label->text.clear();
    EXPECT_FALSE(label->BoxOnScreen(*cam).inFront);
    EXPECT_EQ(label->EdgeFade(*cam), 0);
}

}  // namespace
}  // namespace qv
