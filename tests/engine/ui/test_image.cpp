// What images submit: fill extents, radial coverage, nine slices and group alpha.
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qv::testing {
namespace {

// Checks the quads that images submit, without rendering them. Tests set fields on an image, have
// the UI system build its quads anew and measure them by area or bounding box; the last test reads
// generated sprite pixels instead. The area comes from the cross products of neighbouring corners,
// so it is positive for counter-clockwise quads and negative for clockwise ones, and a wrongly
// wound piece would lower the sum.
float PolygonArea(const Vec2 (&p)[4]) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % 4];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// The box starts inside out so that the first corner replaces both limits. With no quads it stays
// that way and the result means nothing.
Rect Bounds(const std::vector<Quad2D>& quads) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& q : quads)
        for (auto& c : q.corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    return Rect::MinMax(lo, hi);
}

class ImageTest : public UiTest {
protected:
    ImageTest() {
        canvas = MakeCanvas();
        // Lower-left corner at (440, 910), 200 x 100 (window pixels = canvas units here).
        image = MakeImage("Bar", canvas, {0, 0}, {200, 100});
        image->type = Image::ImageType::Filled;
    }
    std::vector<Quad2D> Draw() {
        std::vector<Quad2D> quads;
        UiSystem::BuildQuads(quads);
        return quads;
    }
    // Divides by the fixture's 200 x 100, so it holds only while the image keeps that size.
    float Coverage() {
        float area = 0;
        for (auto& q : Draw())
            area += PolygonArea(q.corners);
        return area / (200 * 100);
    }
    Canvas* canvas;
    Image* image;
};

struct LinearFill {
    Image::FillMethod method;
    int origin;
    float amount;
    // A width of 0 means that nothing should be drawn.
    Rect pixels;
};

class LinearFillTest : public ImageTest, public ::testing::WithParamInterface<LinearFill> {};

TEST_P(LinearFillTest, CoversTheFilledPart) {
    const LinearFill& c = GetParam();
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    auto quads = Draw();
    if (c.pixels.width == 0) {
        EXPECT_TRUE(quads.empty());
        return;
    }
    ASSERT_EQ(quads.size(), 1u);
    Rect r = Bounds(quads);
    // With origin 1 the fill hangs on the far edge: 30% of 200 is 60 pixels, from 580 to 640.
    EXPECT_NEAR(r.x, c.pixels.x, 0.01f);
    EXPECT_NEAR(r.y, c.pixels.y, 0.01f);
    EXPECT_NEAR(r.width, c.pixels.width, 0.01f);
    EXPECT_NEAR(r.height, c.pixels.height, 0.01f);
    // The texture is cropped with the quad, not squeezed into it.
    float uSpan = std::abs(quads[0].uvs[1].x - quads[0].uvs[0].x);
    // Corners 0 to 1 run along x and 0 to 3 along y. The spans are taken without sign, so the
    // direction of the texture axis doesn't matter. For the 60 pixel fill, u must span 0.3.
    float vSpan = std::abs(quads[0].uvs[3].y - quads[0].uvs[0].y);
    EXPECT_NEAR(uSpan, c.pixels.width / 200, 1e-4f);
    EXPECT_NEAR(vSpan, c.pixels.height / 100, 1e-4f);
}

using FM = Image::FillMethod;
// The last three cases leave the open range: 1.5 fills like 1, while 0 and -1 draw nothing.
INSTANTIATE_TEST_SUITE_P(Cases, LinearFillTest,
                         ::testing::Values(LinearFill{FM::Horizontal, 0, 0.3f, {440, 910, 60, 100}},
                                           LinearFill{FM::Horizontal, 1, 0.3f, {580, 910, 60, 100}},
                                           LinearFill{FM::Vertical, 0, 0.25f, {440, 910, 200, 25}},
                                           LinearFill{FM::Vertical, 1, 0.25f, {440, 985, 200, 25}},
                                           LinearFill{
                                               FM::Horizontal, 0, 1.5f, {440, 910, 200, 100}},
                                           LinearFill{FM::Horizontal, 0, 0, {0, 0, 0, 0}},
                                           LinearFill{FM::Vertical, 0, -1, {0, 0, 0, 0}}));

TEST_F(ImageTest, RadialFillCoversItsShareOfTheRectangle) {
    image->fillMethod = FM::Radial360;
    const float amounts[] = {0.125f, 0.25f, 0.5f, 0.75f, 1};
    for (int origin = 0; origin < 4; ++origin)
        for (bool clockwise : {true, false})
            for (float amount : amounts) {
                SCOPED_TRACE(::testing::Message()
                             << "origin " << origin << " cw " << clockwise << " " << amount);
                image->fillOrigin = origin;
                image->fillClockwise = clockwise;
                // An eighth from the middle of the bottom edge reaches a corner: a triangle of 100
                // x 50 / 2 = 2500 out of 20000. So the angle is measured as if the image were a
                // square; a true 45 degrees would cover only 1250. Eighths end on corners or edge
                // middles, where equal angles give equal areas.
                image->fillAmount = amount;
                // Every piece is wound counter-clockwise, so the areas add up.
                EXPECT_NEAR(Coverage(), amount, 1e-3f);
            }
    image->fillAmount = 0;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ImageTest, RadialFillStartsAtItsOriginAndTurnsTheRightWay) {
    image->fillMethod = FM::Radial360;
    image->fillAmount = 0.25f;
    struct Case {
        int origin;
        bool clockwise;
        Vec2 quadrant;  // the filled quarter's centre relative to the image centre, in signs
    };
    // From the bottom edge a clockwise quarter turn sweeps the lower-left quarter, and so on.
    const Case cases[] = {{0, true, {-1, -1}},
                          {0, false, {1, -1}},
                          {1, true, {1, -1}},
                          {2, true, {1, 1}},
                          {3, false, {-1, -1}}};
    for (auto& c : cases) {
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        Rect r = Bounds(Draw());
        // Offset from the image centre. For the lower-left quarter the bounds are centred on (490,
        // 935), giving (-50, -25).
        Vec2 d = r.center() - Vec2(540, 960);
        // The product is positive only when both signs agree, so a fill centred on the image fails
        // as well.
        EXPECT_GT(d.x * c.quadrant.x, 0) << c.origin << " " << c.clockwise;
        EXPECT_GT(d.y * c.quadrant.y, 0) << c.origin << " " << c.clockwise;
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirCorners) {
    image->type = Image::ImageType::Sliced;
    image->sprite = Sprite::RoundedRect(16);
    image->GetComponent<RectTransform>()->sizeDelta = {400, 100};
    auto quads = Draw();
    // Three columns by three rows; the first piece is the lower-left corner.
    ASSERT_EQ(quads.size(), 9u);
    float border = image->sprite->border.x;
    // The lower-left corner piece keeps its size in canvas units.
    EXPECT_NEAR(quads[0].corners[1].x - quads[0].corners[0].x, border, 0.01f);
    EXPECT_NEAR(quads[0].corners[3].y - quads[0].corners[0].y, border, 0.01f);
    Rect r = Bounds(quads);
    EXPECT_NEAR(r.width, 400, 0.01f);
    EXPECT_NEAR(r.height, 100, 0.01f);
    // Smaller than its two borders: the corners shrink to meet instead of overlapping.
    image->GetComponent<RectTransform>()->sizeDelta = {20, 20};
    // The middle pieces may shrink to zero width, hence "greater or equal", but no piece may turn
    // inside out.
    for (auto& q : Draw())
        EXPECT_GE(q.corners[1].x, q.corners[0].x);
    EXPECT_NEAR(Bounds(Draw()).width, 20, 0.01f);
}

TEST_F(ImageTest, PreserveAspectFitsTheSprite) {
    image->type = Image::ImageType::Simple;
    image->sprite = Sprite::Circle(64);
    image->preserveAspect = true;
    // A square sprite in a 200 x 100 rectangle is limited by the height, so it becomes 100 x 100
    // and stays centred on x = 540.
    Rect r = Bounds(Draw());
    EXPECT_NEAR(r.width, 100, 0.01f);
    EXPECT_NEAR(r.height, 100, 0.01f);
    EXPECT_NEAR(r.center().x, 540, 0.01f);
}

TEST_F(ImageTest, GroupAlphaMultipliesDownTheTree) {
    image->type = Image::ImageType::Simple;
    image->color = Color(1, 1, 1, 0.8f);
    auto* outer = canvas->gameObject()->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    auto* inner = image->gameObject()->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    // The image's own alpha times both groups: 0.8 x 0.5 x 0.5 = 0.2. Ignoring the parents drops
    // one factor and gives 0.4.
    EXPECT_NEAR(Draw().at(0).color.a, 0.2f, 1e-5f);
    inner->ignoreParentGroups = true;
    EXPECT_NEAR(Draw().at(0).color.a, 0.4f, 1e-5f);
    outer->alpha = 0;
    // Must be switched back, or the outer group's zero would not reach the image. A product of
    // zero submits no quad at all.
    inner->ignoreParentGroups = false;
    EXPECT_TRUE(Draw().empty());
}

TEST(SpriteShapes, AreWhiteWithSoftEdges) {
    auto rounded = Sprite::RoundedRect(12);
    ASSERT_TRUE(rounded && rounded->texture);
    EXPECT_EQ(rounded, Sprite::RoundedRect(12));  // cached
    const Texture& t = *rounded->texture;
    // Pixels are stored row by row with four bytes each, alpha last.
    auto alpha = [&](int x, int y) {
        return t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4 + 3];
    };
    EXPECT_EQ(alpha(t.width / 2, t.height / 2), 255);
    EXPECT_EQ(alpha(0, 0), 0);  // outside the rounded corner
    EXPECT_EQ(alpha(t.width / 2, 0), 255);
    // The border must be wider than the radius, so that the whole curve lies in the corner pieces,
    // which slicing doesn't stretch.
    EXPECT_GT(rounded->border.x, 12);

    auto shadow = Sprite::SoftShadow(8, 16);
    const Texture& s = *shadow->texture;
    uint8_t mid = s.pixels[(size_t(s.height / 2) * size_t(s.width) + size_t(s.width / 2)) * 4 + 3];
    // First pixel of the middle row, where the shadow has almost faded out.
    uint8_t edge = s.pixels[(size_t(s.height / 2) * size_t(s.width)) * 4 + 3];
    EXPECT_GT(mid, 240);
    EXPECT_LT(edge, 10);

    auto circle = Sprite::Circle(32);
    EXPECT_EQ(circle->texture->width, 32);
    EXPECT_FALSE(circle->hasBorder());
}

}  // namespace
}  // namespace qv::testing
