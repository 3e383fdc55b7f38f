// The content checker playing the levels on the release executable: the shipped hundred pass
// it (the bot wins each in time, a player who only holds neither falls nor wins as well, the
// curve holds), and a level the bot cannot win makes it fail naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qv::testing {
namespace {

struct Checked {
    std::string output;  // stdout and stderr
    int exitCode = -1;
};

Checked Check(const std::string& args) {
    const std::string cmd =
        "SDL_AUDIODRIVER=dummy '" QV_GAME_BINARY "' --check --play " + args + " 2>&1";
    Checked c;
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe))
            c.output += buf;
        const int status = ::pclose(pipe);
        c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return c;
}

TEST(ContentCheckPlay, TheShippedLevelsPlayAsTheyShould) {
    const Checked c = Check("--jobs 4");
    EXPECT_EQ(c.exitCode, 0) << c.output;
    EXPECT_NE(c.output.find("playing 100: 0 faults"), std::string::npos) << c.output;
}

TEST(ContentCheckPlay, ALevelTheBotCannotWinFails) {
    // Both gates of its one row take more than the body has.
    const std::string fixture = QV_SOURCE_DIR "/tests/game/level/check_fixtures/unwinnable.json";
    const Checked c = Check("--jobs 2 '" + fixture + "'");
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_NE(c.output.find(fixture + ": the level bot cannot win it"), std::string::npos)
        << c.output;
    // The sound fixture it is made from passes.
    const std::string good = QV_SOURCE_DIR "/tests/game/level/check_fixtures/good.json";
    const Checked sound = Check("--jobs 2 '" + good + "'");
    EXPECT_EQ(sound.exitCode, 0) << sound.output;
}

}  // namespace
}  // namespace qv::testing
