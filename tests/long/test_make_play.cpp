// The README's first command, run the way a newcomer runs it: `make play` in a window (Xvfb),
// with arguments passed through to the game; a frame must really have been drawn.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path FreshDir(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("qv_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The share of the picture's pixels that are not (nearly) black; -1 when there is no picture.
double LitShare(const std::filesystem::path& png) {
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &channels, 3);
    if (!px) return -1;
    long lit = 0;
    for (long i = 0; i < long(w) * h; ++i)
        if (px[i * 3] + px[i * 3 + 1] + px[i * 3 + 2] > 60) ++lit;
    stbi_image_free(px);
    return double(lit) / (double(w) * h);
}

TEST(MakePlay, StartsTheGameInAWindowAndDrawsAFrame) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "xvfb-run is missing (package xvfb)";
    const auto dir = FreshDir("make_play");
    const auto shot = dir / "frame.png";
    const std::string cmd =
        "cd '" QV_SOURCE_DIR
        "' && SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a "
        "-s '-screen 0 540x960x24' make --no-print-directory play ARGS=\"--frames "
        "120 --screenshot '" +
        shot.string() + "' --data-dir '" + (dir / "data").string() + "'\" >'" +
        (dir / "log").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << "make play failed; see " << (dir / "log");
    const double lit = LitShare(shot);
    ASSERT_GE(lit, 0) << "no screenshot was written by make play";
    EXPECT_GT(lit, 0.5) << "the frame is (nearly) black: nothing was drawn";
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// The very first picture a player sees is the boot screen, not a black window while it loads.
TEST(MakePlay, TheFirstFrameShownIsTheBootScreen) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "xvfb-run is missing (package xvfb)";
    const auto dir = FreshDir("first_frame");
    const auto shot = dir / "frame.png";
    const std::string cmd =
        "SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a "
        "-s '-screen 0 540x960x24' '" QV_GAME_BINARY "' --frames 1 --screenshot '" +
        shot.string() + "' --data-dir '" + (dir / "data").string() + "' >'" +
        (dir / "log").string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log");
    const double lit = LitShare(shot);
    ASSERT_GE(lit, 0) << "no screenshot of the first frame";
    EXPECT_GT(lit, 0.5) << "the first frame shown is (nearly) black";
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
