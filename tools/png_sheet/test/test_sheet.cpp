// The contact sheet's grid: cell and canvas sizes, partial rows, centring, bad options, and that
// painted tiles land in their cells with the gaps left clear.
#include <gtest/gtest.h>

#include <array>

#include "tools/png_sheet/sheet_image.h"
#include "tools/png_sheet/sheet_layout.h"

namespace qv::sheet {
namespace {

struct GridCase {
    const char* name;
    std::vector<Size> inputs;
    LayoutOptions options;
    Size canvas;
    std::vector<Rect> tiles;
};

TEST(SheetLayout, PlacesTilesRowByRow) {
    const Size phone{540, 960};
    const std::vector<GridCase> cases = {
        {"one full row",
         {phone, phone},
         {2, 0.1, 4},
         {4 + 54 + 4 + 54 + 4, 4 + 96 + 4},
         {{4, 4, 54, 96}, {62, 4, 54, 96}}},
        // The last row is short: the canvas still has room for both rows, nothing more.
        {"partial last row",
         {phone, phone, phone},
         {2, 0.1, 4},
         {120, 4 + 96 + 4 + 96 + 4},
         {{4, 4, 54, 96}, {62, 4, 54, 96}, {4, 104, 54, 96}}},
        // Fewer inputs than columns: one row of just that many cells.
        {"fewer inputs than columns", {phone}, {6, 0.1, 4}, {62, 104}, {{4, 4, 54, 96}}},
        // A smaller input sits centred in a cell sized by the largest one.
        {"mixed sizes",
         {{100, 200}, {50, 100}},
         {2, 0.5, 2},
         {2 + 50 + 2 + 50 + 2, 104},
         {{2, 2, 50, 100}, {66, 27, 25, 50}}},
        // Rounding never makes a tile vanish.
        {"tiny scale", {{3, 3}}, {1, 0.01, 0}, {1, 1}, {{0, 0, 1, 1}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto layout = LayOut(c.inputs, c.options, error);
        ASSERT_TRUE(layout) << error;
        EXPECT_EQ(layout->canvas, c.canvas);
        EXPECT_EQ(layout->tiles, c.tiles);
    }
}

TEST(SheetLayout, RefusesBadOptions) {
    const std::vector<std::pair<LayoutOptions, std::vector<Size>>> cases = {
        {{0, 0.4, 6}, {{10, 10}}},   // no columns
        {{2, 0.0, 6}, {{10, 10}}},   // zero scale
        {{2, -1.0, 6}, {{10, 10}}},  // negative scale
        {{2, 0.4, -1}, {{10, 10}}},  // negative gap
        {{2, 0.4, 6}, {}},           // nothing to lay out
        {{2, 0.4, 6}, {{0, 10}}},    // an empty image
    };
    for (const auto& [options, inputs] : cases) {
        std::string error;
        EXPECT_FALSE(LayOut(inputs, options, error));
        EXPECT_FALSE(error.empty());
    }
}

// Two flat tiles on a sheet: the second must land in its own cell (the resize writes with the
// sheet's row stride, not the tile's), and the gap between them keeps the background.
TEST(SheetImage, ComposePaintsEachTileInItsCell) {
    auto flat = [](uint8_t r, uint8_t g, uint8_t b) {
        Image image{{8, 8}, {}};
        for (int i = 0; i < 64; ++i)
            image.rgb.insert(image.rgb.end(), {r, g, b});
        return image;
    };
    const std::vector<Image> images = {flat(255, 0, 0), flat(0, 0, 255), flat(0, 255, 0)};
    std::string error;
    const auto layout = LayOut({{8, 8}, {8, 8}, {8, 8}}, {2, 0.5, 2}, error);
    ASSERT_TRUE(layout) << error;
    const Image sheet = Compose(*layout, images);
    ASSERT_EQ(sheet.size, (Size{14, 14}));
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &sheet.rgb[size_t((y * sheet.size.width + x) * 3)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(3, 3), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(9, 5), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(5, 9), (std::array<int, 3>{0, 255, 0}));
    const auto background = pixel(7, 3);  // the gap between the first two tiles
    EXPECT_EQ(background, pixel(0, 0));
    EXPECT_EQ(pixel(10, 10), background);  // the empty fourth cell
    EXPECT_NE(background, (std::array<int, 3>{255, 0, 0}));
}

}  // namespace
}  // namespace qv::sheet
