// The README's first command, run the way a newcomer runs it: `make play` in a window (Xvfb),
// with arguments passed through to the game; a frame must really have been drawn.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(MakePlay, StartsTheGameInAWindowAndDrawsAFrame) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "xvfb-run is missing (package xvfb)";
    const auto dir =
        std::filesystem::temp_directory_path() / ("qv_make_play_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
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

    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(px, nullptr) << "no screenshot was written by make play";
    long lit = 0;
    for (long i = 0; i < long(w) * h; ++i)
        if (px[i * 3] + px[i * 3 + 1] + px[i * 3 + 2] > 60) ++lit;
    stbi_image_free(px);
    EXPECT_GT(lit, long(w) * h / 2) << "the frame is (nearly) black: nothing was drawn";
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
