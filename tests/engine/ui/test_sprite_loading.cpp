// Sprites from PNG resources, with an optional nine-slice border next to them.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/sprite.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// Loads sprites from real files in a temporary assets folder and checks their pixels, nine-slice
// border and scale, and how bad files and metadata are refused. The fixture writes a good sprite,
// one with a bad border and a broken image, then points Resources at the folder; its destructor
// puts the old root back. SpriteMeta needs no files and feeds metadata text straight to
// Sprite::ApplyMeta.
class SpriteLoading : public ::testing::Test {
protected:
    SpriteLoading() {
        RegisterUiTypes();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("qv_sprite_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Resources/UI");
        // 8 x 4, red on the left half, transparent on the right.
        std::vector<uint8_t> px(8 * 4 * 4, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // Four bytes a pixel, eight pixels a row: x = 3, y = 1 starts at byte (8 + 3) * 4
                // = 44, with its alpha at 47.
                px[size_t(y * 8 + x) * 4 + 0] = 255;
                px[size_t(y * 8 + x) * 4 + 3] = 255;
            }
        stbi_write_png((dir / "Resources/UI/panel.png").c_str(), 8, 4, 4, px.data(), 8 * 4);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(dir / "Resources/UI/panel.sprite.json")
            << R"({"border": [2, 1, 2, 1], "pixelsPerUnit": 2})";
        std::filesystem::copy_file(dir / "Resources/UI/panel.png", dir / "Resources/UI/odd.png");
        std::ofstream(dir / "Resources/UI/odd.sprite.json") << R"({"border": "wide"})";
        std::ofstream(dir / "Resources/UI/broken.png") << "not a png";
        previous = Resources::assetsRoot();
        Resources::SetAssetsRoot(dir);
        // Drops whatever was cached under the previous root, so that the tests read the files
        // written here.
        Resources::ClearCache();
    }
    ~SpriteLoading() override {
        Resources::ClearCache();
        Resources::SetAssetsRoot(previous);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir, previous;
};

TEST_F(SpriteLoading, ReadsPixelsAndBorder) {
    auto s = Sprite::Load("UI/panel");
    ASSERT_TRUE(s && s->texture);
    EXPECT_EQ(s->texture->width, 8);
    EXPECT_EQ(s->texture->height, 4);
    EXPECT_EQ(s->texture->pixels[0], 255);
    // Byte 31 is the alpha of the last pixel in the top row, in the transparent half.
    EXPECT_EQ(s->texture->pixels[7 * 4 + 3], 0);
    EXPECT_EQ(s->rect, Rect(0, 0, 8, 4));
    EXPECT_EQ(s->border, Vec4(2, 1, 2, 1));
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 2);
    EXPECT_EQ(s->resourcePath, "UI/panel");
    // Texture rows run from the top, the sprite's y from the bottom.
    EXPECT_EQ(s->UvAt({0, 0}), Vec2(0, 1));
    EXPECT_EQ(s->UvAt({1, 1}), Vec2(1, 0));
}

TEST_F(SpriteLoading, BadFilesAreReportedAndLoadAsNone) {
    LogCapture log;
    EXPECT_FALSE(Sprite::Load("UI/missing"));
    EXPECT_FALSE(Sprite::Load("UI/broken"));
    EXPECT_TRUE(log.Contains("broken"));
    // A bad border keeps the sprite, without slicing.
    auto odd = Sprite::Load("UI/odd");
    ASSERT_TRUE(odd);
    // The border in this file is a word instead of four numbers.
    EXPECT_FALSE(odd->hasBorder());
    EXPECT_TRUE(log.Contains("border"));
}

// Metadata values a float cannot hold, or that make no sense, are refused and the sprite keeps
// what it had.
TEST(SpriteMeta, TakesOnlyFiniteValuesInRange) {
    struct Case {
        const char* text;
        bool ok;
        Vec4 border;
        float pixelsPerUnit;
    };
    // 1e300 and 1e39 are valid JSON numbers but exceed the largest float, about 3.4e38. Refused
    // rows expect a new sprite's values: no border and 1 pixel per unit.
    const Case table[] = {
        {R"({"border": [2, 1, 2, 1], "pixelsPerUnit": 2})", true, {2, 1, 2, 1}, 2},
        {R"({})", true, {0, 0, 0, 0}, 1},
        {R"({"border": [0, 0, 0, 1000000]})", true, {0, 0, 0, 1000000}, 1},
        {R"({"border": [1e300, 1, 1, 1]})", false, {0, 0, 0, 0}, 1},
        {R"({"border": [-1, 1, 1, 1]})", false, {0, 0, 0, 0}, 1},
        {R"({"border": [1, 1, 1]})", false, {0, 0, 0, 0}, 1},
        {R"({"pixelsPerUnit": 0})", false, {0, 0, 0, 0}, 1},
        {R"({"pixelsPerUnit": 1e39})", false, {0, 0, 0, 0}, 1},
        {R"([1, 2])", false, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : table) {
        // A new sprite for each row, so that no values carry over from the row before.
        Sprite sprite;
        std::string error;
        EXPECT_EQ(Sprite::ApplyMeta(c.text, sprite, error), c.ok) << c.text;
        // An error message must be there exactly when the metadata is refused.
        EXPECT_EQ(error.empty(), c.ok) << c.text << ": " << error;
        EXPECT_EQ(sprite.border, c.border) << c.text;
        EXPECT_EQ(sprite.pixelsPerUnit, c.pixelsPerUnit) << c.text;
    }
}

}  // namespace
}  // namespace qv::testing
