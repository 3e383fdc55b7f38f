// The README's first command, run the way a newcomer runs it: `make play` in a window (Xvfb),
// with arguments passed through to the game; a frame must really have been drawn.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The game in a window under Xvfb for one frame shown, its picture in `shot`; the exit code.
// What it printed is in `log`.
int RunFirstFrame(const std::filesystem::path& data, const std::filesystem::path& shot,
                  const std::filesystem::path& log) {
    const std::string cmd =
        "SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a "
        "-s '-screen 0 540x960x24' '" QV_GAME_BINARY "' --frames 1 --screenshot '" +
        shot.string() + "' --data-dir '" + data.string() + "' >'" + log.string() + "' 2>&1";
    return std::system(cmd.c_str());
}

std::string ReadFile(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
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

// The window is made through EGL where the driver offers it and through GLX where it does not;
// without any display the game says how to play headless.
TEST(MakePlay, OpensTheWindowThroughEglOrGlxAndSaysWhenThereIsNoDisplay) {
    struct Case {
        const char* name;
        const char* env;  // before the game's command
        bool xvfb;
        int exitCode;
        bool drawn;
        const char* logs;
    } cases[] = {
        {"egl", "", true, 0, true, ""},
        {"glx", "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1", true, 0, true,
         "no EGL library, the window opens through GLX"},
        {"no_display", "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11", false, 1, false,
         "no window could be opened"},
    };
    const auto dir = FreshDir("window_paths");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shot = dir / (std::string(c.name) + ".png"), log = dir / c.name;
        std::filesystem::remove(shot);
        const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + c.env + " timeout 120 " +
                                (c.xvfb ? "xvfb-run -a -s '-screen 0 540x960x24' " : "") +
                                "'" QV_GAME_BINARY "' --frames 1 --screenshot '" + shot.string() +
                                "' --data-dir '" + (dir / "data").string() + "' >'" + log.string() +
                                "' 2>&1";
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, c.exitCode) << ReadFile(log);
        if (c.drawn) {
            EXPECT_GT(LitShare(shot), 0.5) << "the boot screen is drawn";
        }
        EXPECT_NE(ReadFile(log).find(c.logs), std::string::npos) << ReadFile(log);
    }
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// The shader programs linked at the first start are kept in the data folder and loaded by the
// next; a kept file the driver does not take back (damaged, or from another driver) is compiled
// again and replaced, and the files of earlier shader versions go.
TEST(MakePlay, ASecondStartLoadsTheShaderProgramsTheFirstKept) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "xvfb-run is missing (package xvfb)";
    namespace fs = std::filesystem;
    const auto dir = FreshDir("shader_cache");
    const auto data = dir / "data", shaders = data / "shaders";
    auto kept = [&] {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(shaders, ec))
            files.push_back(e.path());
        return files;
    };
    ASSERT_EQ(RunFirstFrame(data, dir / "1.png", dir / "1.log"), 0) << ReadFile(dir / "1.log");
    ASSERT_EQ(kept().size(), 3u) << "the mesh, sky and sprite programs";
    EXPECT_EQ(ReadFile(dir / "1.log").find("from the shader cache"), std::string::npos);

    ASSERT_EQ(RunFirstFrame(data, dir / "2.png", dir / "2.log"), 0) << ReadFile(dir / "2.log");
    EXPECT_NE(ReadFile(dir / "2.log").find("3 programs from the shader cache"), std::string::npos)
        << ReadFile(dir / "2.log");
    EXPECT_GT(LitShare(dir / "2.png"), 0.5) << "drawn with the kept programs";

    // Every kept file damaged, and one left from an older version of the mesh shader.
    for (const fs::path& file : kept())
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "QVPB\x01\x02\x03\x04garbage";
    std::ofstream(shaders / "mesh-0000000000000000.bin") << "QVPB old";
    ASSERT_EQ(RunFirstFrame(data, dir / "3.png", dir / "3.log"), 0) << ReadFile(dir / "3.log");
    EXPECT_EQ(ReadFile(dir / "3.log").find("from the shader cache"), std::string::npos);
    EXPECT_GT(LitShare(dir / "3.png"), 0.5) << "compiled again and drawn";
    EXPECT_FALSE(fs::exists(shaders / "mesh-0000000000000000.bin"));
    ASSERT_EQ(kept().size(), 3u);
    for (const fs::path& file : kept())
        EXPECT_GT(fs::file_size(file), 100u) << file << " was not written anew";
    ASSERT_EQ(RunFirstFrame(data, dir / "4.png", dir / "4.log"), 0);
    EXPECT_NE(ReadFile(dir / "4.log").find("3 programs from the shader cache"), std::string::npos);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
