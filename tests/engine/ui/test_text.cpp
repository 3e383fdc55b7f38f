// Text: line breaking, the nine alignments, best fit, outline and shadow.
#include <gmock/gmock.h>

#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qv::testing {
namespace {

// Every character is 10 units wide at size 10.
float Mono(std::string_view s, float size) {
    // The byte count times the size, spaces included, so "tap to" is 6 characters and 60 units
    // wide at size 10.
    return float(s.size()) * size;
}

// One call of WrapLines and the exact lines it must return; `width` is in the units that Mono
// measures.
struct WrapCase {
    const char* text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

// Runs once for each WrapCase below. Passing Mono as the measuring function makes the expected
// breaks plain arithmetic, independent of any real font.
TEST_P(WrapTest, BreaksBetweenWords) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapLines(c.text, 10, c.width, c.wrap, Mono), c.lines);
}

// The second and third cases pin the limit: "tap to" measures 60, so it fits a width of exactly 60
// and breaks at 59. A word wider than the box stays whole (110 units in 50), an empty line between
// two newlines is kept, and empty text still gives one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(WrapCase{"tap to play", 1000, true, {"tap to play"}},
                      WrapCase{"tap to play", 60, true, {"tap to", "play"}},
                      WrapCase{"tap to play", 59, true, {"tap", "to", "play"}},
                      WrapCase{"unbreakable word", 50, true, {"unbreakable", "word"}},
                      WrapCase{"one\ntwo three", 1000, true, {"one", "two three"}},
                      WrapCase{"one\n\ntwo", 1000, true, {"one", "", "two"}},
                      WrapCase{"no wrap here", 30, false, {"no wrap here"}},
                      WrapCase{"", 100, true, {""}}));

// Y grows upwards and the block is 2 x 10 = 20 high. Its top is therefore at 50 for the upper row,
// (50 + 20) / 2 = 35 for the middle and 20 for the lower. Each line is aligned by its own width:
// centred, they start at (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40.
TEST(PlaceLines, PutsTheBlockAtEachOfTheNineAnchors) {
    // Two lines 40 and 20 wide, 10 high, in a 100 x 50 box; tops of each line's left end.
    struct Case {
        TextAnchor anchor;
        Vec2 first, second;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, 50}, {0, 40}},
        {TextAnchor::UpperCenter, {30, 50}, {40, 40}},
        {TextAnchor::UpperRight, {60, 50}, {80, 40}},
        {TextAnchor::MiddleLeft, {0, 35}, {0, 25}},
        {TextAnchor::MiddleCenter, {30, 35}, {40, 25}},
        {TextAnchor::MiddleRight, {60, 35}, {80, 25}},
        {TextAnchor::LowerLeft, {0, 20}, {0, 10}},
        {TextAnchor::LowerCenter, {30, 20}, {40, 10}},
        {TextAnchor::LowerRight, {60, 20}, {80, 10}},
    };
    for (auto& c : cases) {
        auto tops = PlaceLines({40, 20}, 10, {100, 50}, c.anchor);
        // Stops the test here on a wrong count, since the next lines index both entries.
        ASSERT_EQ(tops.size(), 2u);
        EXPECT_EQ(tops[0], c.first) << int(c.anchor);
        EXPECT_EQ(tops[1], c.second) << int(c.anchor);
    }
}

class TextTest : public UiTest {
protected:
    TextTest() {
        canvas = MakeCanvas();
        // Lower-left corner at (340, 860), 400 x 200.
        label = MakeBox("Label", canvas, {0, 0}, {400, 200})->gameObject()->AddComponent<Text>();
        label->text = "Hi";
        label->fontSize = 40;
    }
    // Rebuilds the quads of the whole UI on every call, so changes made to the label or the window
    // since the last call show up without stepping the world.
    std::vector<Quad2D> Draw() {
        std::vector<Quad2D> quads;
        UiSystem::BuildQuads(quads);
        return quads;
    }
    // The bounding box of every quad drawn, which is the label's ink only while nothing else on
    // the canvas draws. With no quads at all, `lo` and `hi` keep their inverted starting values.
    Rect Ink() {
        Vec2 lo(1e9f), hi(-1e9f);
        for (auto& q : Draw())
            for (auto& c : q.corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
        return Rect::MinMax(lo, hi);
    }
    Canvas* canvas;
    Text* label;
};

TEST_F(TextTest, AlignmentPlacesTheInkInTheRectangle) {
    ASSERT_NE(label->GetFont(), nullptr) << "DejaVu Sans is missing";
    const float slack = 8;  // glyph side bearings and the space above capitals
    // Relies on TextAnchor counting row by row from the upper left. For example, a = 5 gives
    // column 2 and row 1, so the ink's right edge must be near 740 and its middle near 960.
    for (int a = 0; a < 9; ++a) {
        label->alignment = TextAnchor(a);
        Rect ink = Ink();
        SCOPED_TRACE(a);
        ASSERT_GT(ink.width, 10);
        int col = a % 3, row = a / 3;
        const float expectX[3] = {340, 540, 740};
        // The edge that the alignment pins: left, centre or right, picked by column.
        const float gotX[3] = {ink.x, ink.center().x, ink.x + ink.width};
        EXPECT_NEAR(gotX[col], expectX[col], slack);
        float lineHeight = label->GetFont()->LineHeight(40);
        // The rectangle's top is at 860 + 200 = 1060. The ink may pass it by half a unit at most
        // and must reach to within half a line of it.
        if (row == 0) {
            EXPECT_LE(ink.y + ink.height, 1060.5f);
            EXPECT_GT(ink.y + ink.height, 1060 - lineHeight * 0.5f);
        }
        if (row == 1) {
            EXPECT_NEAR(ink.center().y, 960, lineHeight * 0.3f);
        }
        if (row == 2) {
            EXPECT_GE(ink.y, 859.5f);
            EXPECT_LT(ink.y, 860 + lineHeight * 0.5f);
        }
    }
}

TEST_F(TextTest, ScalesWithTheCanvas) {
    label->alignment = TextAnchor::MiddleCenter;
    Rect big = Ink();
    // Half the window in both directions halves the canvas scale, so the label's centre moves from
    // x = 540 to 270.
    Screen::Set(540, 960, 160);
    Rect small = Ink();
    EXPECT_NEAR(small.width, big.width / 2, 2);
    EXPECT_NEAR(small.center().x, 270, 4);
}

TEST_F(TextTest, WrapsInsideTheRectangleAndFitsWhenAsked) {
    label->text = "collect every gem on the road to the castle";
    label->wrap = true;
    auto lines = label->Lines(40, 400);
    EXPECT_GT(lines.size(), 1u);
    for (auto& l : lines)
        EXPECT_LE(label->GetFont()->Measure(l, 40).x, 400.01f);

    // Both anchors of the label are the same point, so sizeDelta is its full size. The text now
    // has to shrink until all its wrapped lines fit in a height of 60.
    label->GetComponent<RectTransform>()->sizeDelta = {300, 60};
    label->bestFit = true;
    float size = label->FittedSize({300, 60});
    EXPECT_LT(size, 40);
    EXPECT_GE(size, label->minSize);
    auto fitted = label->Lines(size, 300);
    EXPECT_LE(float(fitted.size()) * label->GetFont()->LineHeight(size), 60.01f);
    // Short text stays at its own size.
    label->text = "ok";
    // The font size is the upper limit: best fit shrinks text but does not enlarge it.
    EXPECT_EQ(label->FittedSize({300, 60}), 40);
}

TEST_F(TextTest, OutlineAndShadowDrawUnderTheText) {
    label->color = Colors::White;
    size_t plain = Draw().size();
    ASSERT_EQ(plain, 2u);  // "H" and "i"
    label->shadow = true;
    label->outline = true;
    auto quads = Draw();
    // Two glyphs drawn ten times make 20 quads. Later quads cover earlier ones, so the order is
    // checked too: shadow first, outline from index 2, the text itself last.
    EXPECT_EQ(quads.size(), plain * 10);
    EXPECT_EQ(quads.front().color, label->shadowColor);
    EXPECT_EQ(quads[plain].color, label->outlineColor);
    EXPECT_EQ(quads.back().color, Colors::White);
    EXPECT_FALSE(label->raycastTarget);
}

TEST_F(TextTest, GuiLabelsDrawForOneFrameOverTheCanvases) {
    // An empty label draws nothing, which leaves the red panel as the first quad.
    label->text.clear();
    MakeImage("Panel", canvas, {0, 0}, {10, 10}, Colors::Red);
    Gui::Label(Rect(10, 10, 300, 40), "fps 60", 20, Colors::Green);
    world.Step(1 / 60.0);
    const auto& pending = Canvas2D::Pending();
    ASSERT_GT(pending.size(), 3u);
    EXPECT_EQ(pending.back().color, Colors::Green);
    EXPECT_EQ(pending.front().color, Colors::Red);
    // Drops the first frame's quads, so a green one found after the next step could only come from
    // the label being drawn again.
    Canvas2D::Clear();
    world.Step(1 / 60.0);
    for (auto& q : Canvas2D::Pending())
        EXPECT_NE(q.color, Colors::Green);
}

}  // namespace
}  // namespace qv::testing
