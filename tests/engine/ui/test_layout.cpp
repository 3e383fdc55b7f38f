// Canvas scaling and rectangle layout: anchors, stretching, pivots, nesting, scale and rotation.
#include <gmock/gmock.h>

#include <cctype>
#include <string>

#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qv::testing {
namespace {

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

struct ScaleCase {
    int width, height;
    float match;
    float scale;
    bool expand = false;
};

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, ScalesFromTheReferenceResolution) {
    const ScaleCase& c = GetParam();
    Screen::Set(c.width, c.height, 160);
    Canvas* canvas = MakeCanvas("Canvas", 0, c.match);
    if (c.expand)
        canvas->GetComponent<CanvasScaler>()->screenMatchMode =
            CanvasScaler::ScreenMatchMode::Expand;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x * c.scale, float(c.width), 0.01f);
    EXPECT_NEAR(canvas->size().y * c.scale, float(c.height), 0.01f);
    // The root canvas covers the window whatever its own rectangle fields say.
    canvas->GetComponent<RectTransform>()->sizeDelta = {3, 3};
    ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(),
               Rect(0, 0, float(c.width), float(c.height)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasScaleTest,
    ::testing::Values(ScaleCase{1080, 1920, 0, 1}, ScaleCase{540, 960, 0, 0.5f},
                      ScaleCase{540, 960, 1, 0.5f}, ScaleCase{1080, 2400, 0, 1},
                      ScaleCase{1080, 2400, 1, 1.25f}, ScaleCase{1440, 1920, 0, 4.f / 3},
                      ScaleCase{1440, 1920, 1, 1},
                      // Halfway in log space: the geometric mean of the ratios.
                      ScaleCase{1440, 1920, 0.5f, 1.1547005f}, ScaleCase{2160, 960, 0.5f, 1},
                      // Expand: the smaller ratio, so 1080 x 1920 units always fit (a 9:21
                      // phone by its width, a 3:4 tablet by its height; the blend is ignored).
                      ScaleCase{540, 1260, 0.5f, 0.5f, true}, ScaleCase{720, 960, 0.5f, 0.5f, true},
                      ScaleCase{1080, 1920, 0.5f, 1, true}));

struct InsetCase {
    const char* what;
    SafeInsets insets;
    Rect safe;  // in a 1080 x 1920 window
};

class SafeAreaTest : public UiTest, public ::testing::WithParamInterface<InsetCase> {};

// A root canvas fills the safe area and scales to it; anchored children follow it, so a control
// anchored to a corner sits at the safe area's corner.
TEST_P(SafeAreaTest, RootCanvasesFillTheSafeArea) {
    const InsetCase& c = GetParam();
    Screen::SetSafeInsets(c.insets);
    ExpectRect(Canvas::SafeArea(), c.safe);
    Canvas* canvas = MakeCanvas("Canvas", 0, 0);
    ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(), c.safe);
    EXPECT_NEAR(canvas->scaleFactor(), c.safe.width / 1080, 1e-4f);
    auto* corner = MakeRect("TopRight", canvas, {1, 1}, {1, 1}, {0, 0}, {100, 100}, {1, 1});
    const Rect r = corner->ScreenRect();
    EXPECT_NEAR(r.x + r.width, c.safe.x + c.safe.width, 0.01f) << c.what;
    EXPECT_NEAR(r.y + r.height, c.safe.y + c.safe.height, 0.01f) << c.what;
    Screen::SetSafeInsets({});
}

INSTANTIATE_TEST_SUITE_P(
    Insets, SafeAreaTest,
    ::testing::Values(InsetCase{"none", {0, 0, 0, 0}, {0, 0, 1080, 1920}},
                      InsetCase{"notch and home bar", {0, 120, 0, 60}, {0, 60, 1080, 1740}},
                      InsetCase{"rounded corners", {40, 80, 40, 80}, {40, 80, 1000, 1760}},
                      InsetCase{
                          "negative insets count as none", {-5, -5, -5, -5}, {0, 0, 1080, 1920}},
                      InsetCase{"insets over the whole screen leave a pixel",
                                {600, 1000, 600, 1000},
                                {600, 1000, 1, 1}}),
    [](const ::testing::TestParamInfo<InsetCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(UiTest, ConstantPixelSizeUsesTheGivenFactor) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
}

// A strip kept at the bottom (the banner's): a canvas that keeps clear of it lays out in the
// window above it, scaled to that area, and taps find its elements there; other canvases still
// fill the window; a reserve of more than half the window is not honoured.
TEST_F(UiTest, CanvasesThatKeepClearOfTheReservedBottomLayOutAboveIt) {
    Screen::Set(540, 960, 160);
    Screen::SetReservedBottom(109);
    Canvas* clear = MakeCanvas("Clear");
    auto* scaler = clear->GetComponent<CanvasScaler>();
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    scaler->clearOfReservedBottom = true;
    Canvas* full = MakeCanvas("Full");
    // 1080 x 1920 units fit into 540 x 851 pixels at the height's ratio.
    EXPECT_NEAR(clear->scaleFactor(), 851.f / 1920.f, 1e-5f);
    RectTransform* bottomRow = MakeRect("Row", clear, {0, 0}, {1, 0}, {0, 50}, {0, 100});
    RectTransform* fullRow = MakeRect("Row", full, {0, 0}, {1, 0}, {0, 50}, {0, 100});
    EXPECT_NEAR(bottomRow->ScreenRect().y, 109, 0.01f);
    EXPECT_NEAR(bottomRow->ScreenRect().max().y, 109 + 100 * 851.f / 1920.f, 0.01f);
    EXPECT_NEAR(fullRow->ScreenRect().y, 0, 0.01f);
    EXPECT_TRUE(bottomRow->ContainsScreenPoint({270, 120}));
    EXPECT_FALSE(bottomRow->ContainsScreenPoint({270, 100}));
    Screen::SetReservedBottom(600);
    EXPECT_NEAR(bottomRow->ScreenRect().y, 480, 0.01f);
    Screen::SetReservedBottom(0);
    EXPECT_NEAR(bottomRow->ScreenRect().y, 0, 0.01f);
}

struct AnchorCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect pixels;  // in a 540 x 960 window (canvas scale 0.5)
};

class AnchorTest : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, PlacesTheRectangleInWindowPixels) {
    const AnchorCase& c = GetParam();
    Screen::Set(540, 960, 160);
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("e", canvas, c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
    SCOPED_TRACE(c.what);
    ExpectRect(rt->ScreenRect(), c.pixels);
    EXPECT_NEAR(rt->rect().width, c.pixels.width * 2, 0.01f);
    EXPECT_NEAR(rt->rect().height, c.pixels.height * 2, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase{
            "centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        AnchorCase{"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {5, 10, 50, 25}},
        AnchorCase{"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {485, 925, 50, 25}},
        AnchorCase{"stretched with a margin",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {-40, -40},
                   {10, 10, 520, 940}},
        AnchorCase{"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 120}, {0, 15, 540, 60}},
        AnchorCase{"pivot at the top left",
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 1},
                   {0, 0},
                   {200, 100},
                   {270, 430, 100, 50}},
        AnchorCase{"anchors spanning the middle",
                   {.25f, .5f},
                   {.75f, .5f},
                   {.5f, .5f},
                   {0, 0},
                   {0, 100},
                   {135, 455, 270, 50}}));

TEST_F(UiTest, NestedRectanglesFollowTheirParents) {
    Canvas* canvas = MakeCanvas();
    // A panel inset 100 from every edge, a header strip across its top, a close box at its right.
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->Stretch(100, 100, 100, 100);
    RectTransform* header = MakeRect("Header", panel, {0, 1}, {1, 1}, {0, 0}, {0, 200}, {0.5f, 1});
    RectTransform* close =
        MakeRect("Close", header, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {120, 120}, {1, 0.5f});
    ExpectRect(panel->ScreenRect(), {100, 100, 880, 1720});
    ExpectRect(header->ScreenRect(), {100, 1620, 880, 200});
    ExpectRect(close->ScreenRect(), {840, 1660, 120, 120});

    // Changes show at once, down the whole tree.
    panel->SetOffsetMax({-200, -100});
    ExpectRect(close->ScreenRect(), {740, 1660, 120, 120});
    Screen::Set(540, 960, 160);
    ExpectRect(close->ScreenRect(), {370, 830, 60, 60});
}

// Each change is made after the element was laid out, and shows in the next layout.
TEST_F(UiTest, AnElementFollowsTheTreeAroundItChanging) {
    Screen::Set(540, 960, 160);  // half the reference size: canvas units are half pixels
    Canvas* canvas = MakeCanvas();
    RectTransform* box = MakeBox("Box", canvas, {0, 0}, {200, 200});
    ExpectRect(box->ScreenRect(), {220, 430, 100, 100});

    // Under an object with no rectangle of its own: still placed in the canvas.
    GameObject* holder = GameObject::Create("Holder", canvas->transform());
    box->transform()->SetParent(holder->transform(), false);
    ExpectRect(box->ScreenRect(), {220, 430, 100, 100});
    // The holder gains a rectangle, a point at the canvas's lower left corner.
    auto* corner = holder->AddComponent<RectTransform>();
    corner->anchorMin = corner->anchorMax = {0, 0};
    corner->sizeDelta = {0, 0};
    ExpectRect(box->ScreenRect(), {-50, -50, 100, 100});

    // The canvas loses its scaler: one unit a pixel.
    Destroy(canvas->GetComponent<CanvasScaler>());
    world.Step(1 / 60.0);
    ExpectRect(box->ScreenRect(), {-100, -100, 200, 200});
    // Back in the canvas itself, and a scaler again.
    box->transform()->SetParent(canvas->transform(), false);
    ExpectRect(box->ScreenRect(), {170, 380, 200, 200});
    canvas->gameObject()->AddComponent<CanvasScaler>();
    ExpectRect(box->ScreenRect(), {220, 430, 100, 100});
}

TEST_F(UiTest, OffsetsAndSizeHelpersAgreeWithTheRectangle) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("e", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.2f, 0.7f});
    rt->Stretch(10, 20, 30, 40);
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(rt->offsetMin().y, 20, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().x, -30, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4f);
    ExpectRect(rt->ScreenRect(), {10, 20, 1040, 1860});
    rt->SetSize({500, 400});
    EXPECT_NEAR(rt->rect().width, 500, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 400, 1e-3f);
    // Resizing keeps the pivot where it was.
    Vec2 pivotBefore = Vec2(10, 20) + Vec2(0.2f * 1040, 0.7f * 1860);
    EXPECT_NEAR(rt->ScreenPosition().x, pivotBefore.x, 1e-2f);
    EXPECT_NEAR(rt->ScreenPosition().y, pivotBefore.y, 1e-2f);
}

TEST_F(UiTest, ScaleAndRotationComeFromTheTransform) {
    Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeBox("Parent", canvas, {0, 0}, {200, 100});
    RectTransform* child = MakeRect("Child", parent, {1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1});
    parent->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(parent->ScreenRect(), {340, 860, 400, 200});
    ExpectRect(child->ScreenRect(), {700, 1020, 40, 40});

    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    // A quarter turn counter-clockwise about the centre: 200 x 100 becomes 100 x 200, and the
    // child at the parent's top-right corner goes to its top-left.
    ExpectRect(parent->ScreenRect(), {490, 860, 100, 200});
    auto corners = child->ScreenCorners();
    EXPECT_NEAR(corners[2].x, 490, 0.01f);  // the child's top-right corner
    EXPECT_NEAR(corners[2].y, 1060, 0.01f);
    EXPECT_TRUE(parent->ContainsScreenPoint({540, 1050}));
    EXPECT_FALSE(parent->ContainsScreenPoint({630, 960}));
}

TEST_F(UiTest, DrawnQuadsFollowAChangeInTheSameFrame) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Box", canvas, {0, 0}, {100, 100});
    std::vector<Quad2D> quads;
    UiSystem::BuildQuads(quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].corners[0].x, 490, 0.01f);
    img->GetComponent<RectTransform>()->anchoredPosition = {100, 0};
    quads.clear();
    UiSystem::BuildQuads(quads);
    EXPECT_NEAR(quads[0].corners[0].x, 590, 0.01f);
}

TEST_F(UiTest, CanvasesDrawInSortingOrderAndChildrenOverParents) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", -1);
    MakeImage("TopImage", top, {0, 0}, {10, 10}, Colors::Red);
    Image* parent = MakeImage("Parent", bottom, {0, 0}, {10, 10}, Colors::Green);
    MakeImage("First", parent, {0, 0}, {10, 10}, Color(0, 0, 0.5f));
    MakeImage("Second", parent, {0, 0}, {10, 10}, Colors::Blue);
    world.Step(1 / 60.0);
    std::vector<Color> order;
    for (auto& q : Canvas2D::Pending())
        order.push_back(q.color);
    EXPECT_EQ(order,
              (std::vector<Color>{Colors::Green, Color(0, 0, 0.5f), Colors::Blue, Colors::Red}));

    // Inactive objects and disabled graphics draw nothing.
    Canvas2D::Clear();
    parent->gameObject()->SetActive(false);
    top->gameObject()->GetComponentInChildren<Image>()->SetEnabled(false);
    world.Step(1 / 60.0);
    EXPECT_TRUE(Canvas2D::Pending().empty());
}

}  // namespace
}  // namespace qv::testing
