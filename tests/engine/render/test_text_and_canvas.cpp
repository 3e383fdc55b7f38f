/*
 * Checks text measuring and glyph layout, UTF-8 decoding, the queue of canvas quads and the basic
 * textures. The layout test follows a glyph from its quad into the atlas pixels that the quad's
 * texture coordinates point at. The canvas queue is static and shared by the whole process, so its
 * test clears it both before and after use.
 */
#include <gtest/gtest.h>

#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/render/utf8.h"

namespace qv {
namespace {

TEST(Font, WidthGrowsWithTextAndSize) {
    auto font = Font::Default(true);
    ASSERT_TRUE(font);
    float w1 = font->Measure("+1", 32).x;
    float w2 = font->Measure("+10", 32).x;
    float w3 = font->Measure("+10", 64).x;
    EXPECT_GT(w1, 0);
    EXPECT_GT(w2, w1);
    // Twice the size gives twice the width, to within a pixel of rounding.
    EXPECT_NEAR(w3, 2 * w2, 1.0);
    EXPECT_FLOAT_EQ(font->Measure("", 32).x, 0);
    EXPECT_GT(font->LineHeight(32), font->Measure("x", 32).y * 0.9f);
}

TEST(Font, BoldIsWiderThanRegular) {
    auto regular = Font::Default(false), bold = Font::Default(true);
    ASSERT_TRUE(regular && bold);
    EXPECT_GT(bold->Measure("COINS", 40).x, regular->Measure("COINS", 40).x);
}

TEST(Font, AppendLaysGlyphsLeftToRightBelowTheTopLeft) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    std::vector<Quad2D> quads;
    font->Append(quads, "A B", 40, {100, 500}, Colors::Red);
    ASSERT_EQ(quads.size(), 2u);  // the space has no quad
    // Corners 0 and 1 are the bottom left and bottom right and corner 2 is the top right, with y
    // growing upward. The glyphs therefore hang below the given y of 500.
    EXPECT_LT(quads[0].corners[1].x, quads[1].corners[0].x);
    for (auto& q : quads) {
        EXPECT_LE(q.corners[2].y, 500.5f);
        EXPECT_GT(q.corners[0].y, 500 - font->LineHeight(40));
        EXPECT_EQ(q.texture, font->atlas());
        EXPECT_EQ(q.color, Colors::Red);
    }
    // The atlas holds coverage for the glyphs just laid out, one byte a pixel.
    auto atlas = font->atlas();
    EXPECT_EQ(atlas->channels, 1);
    ASSERT_EQ(atlas->pixels.size(), size_t(atlas->width) * size_t(atlas->height));
    const Quad2D& a = quads[0];
    // The pixel column through the middle of the A: its left edge in the atlas plus half its
    // width.
    int x = int(a.uvs[0].x * atlas->width + 0.5f * (a.uvs[1].x - a.uvs[0].x) * atlas->width);
    int covered = 0;
    // Corner 3 is the top of the glyph and corner 0 the bottom. Atlas rows run downward, so v
    // grows from one to the other.
    for (int y = int(a.uvs[3].y * atlas->height); y < int(a.uvs[0].y * atlas->height); ++y)
        covered += atlas->pixels[size_t(y) * atlas->width + size_t(x)] > 128;
    EXPECT_GT(covered, 3);
}

TEST(Font, MissingFileGivesNone) {
    EXPECT_EQ(Font::FromFile("/nonexistent/font.ttf"), nullptr);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    // In the second row, C3 A9 gives 3 * 64 + 0x29 = 0xE9. A bad sequence gives one replacement
    // character, and reading resumes at the next good byte. The last row is split into two
    // literals because the letter a is a hex digit and would otherwise be taken into the escape.
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},      // cut short
        {"\xC0\xAF", {0xFFFD}},  // overlong
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},  // never valid
    };
    for (auto& c : cases) {
        std::vector<uint32_t> got;
        // NextCodepoint moves i past the bytes it used, so the loop has no step of its own and
        // ends only if each call advances.
        for (size_t i = 0; i < c.text.size();)
            got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(Canvas2D, KeepsSubmissionOrderUntilCleared) {
    Canvas2D::Clear();
    Quad2D a, b, c;
    a.color = Colors::Red;
    b.color = Colors::Green;
    c.color = Colors::Blue;
    Canvas2D::Submit(a);
    Canvas2D::Submit(std::vector<Quad2D>{b, c});
    ASSERT_EQ(Canvas2D::Pending().size(), 3u);
    EXPECT_EQ(Canvas2D::Pending()[0].color, Colors::Red);
    EXPECT_EQ(Canvas2D::Pending()[1].color, Colors::Green);
    EXPECT_EQ(Canvas2D::Pending()[2].color, Colors::Blue);
    Canvas2D::Clear();
    EXPECT_TRUE(Canvas2D::Pending().empty());
}

TEST(Texture, WhiteIsOneOpaquePixelAndBadSizesAreEmpty) {
    auto w = Texture::White();
    EXPECT_EQ(w->width, 1);
    EXPECT_EQ(w->pixels, (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(Texture::White(), w);
    // Four pixels of four channels need 16 bytes and only 3 are given. The result is an empty
    // texture, not null.
    auto bad = Texture::FromPixels(2, 2, std::vector<uint8_t>(3));
    EXPECT_EQ(bad->width, 0);
    EXPECT_TRUE(bad->pixels.empty());
}

}  // namespace
}  // namespace qv
