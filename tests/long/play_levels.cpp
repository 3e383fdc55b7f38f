/*
 * Runs the game as a separate process through the shell and turns its printed output into a
 * verdict for each level. PlayLevels keeps one line per level number, and Judge then sorts the
 * requested range into lost and missing levels without running anything.
 */
#include "tests/long/play_levels.h"
#include "tests/testing/harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace qv::testing {
namespace {

// The release binary this test was built with (QV_LEVELS_BINARY names another). Never a binary
// found lying in the tree, which may be older than the code under test.
std::string GameBinary() {
    // A variable that is set but empty still counts as set.
    if (const char* env = std::getenv("QV_LEVELS_BINARY")) return env;
    return QV_GAME_BINARY;
}

}  // namespace

Played PlayLevels(int first, int last, const std::string& extraArgs) {
    // Process id and first level together keep cases running in parallel apart.
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("qv_long_" + std::to_string(::getpid()) + "_" + std::to_string(first));
    std::filesystem::remove_all(dataDir);
    std::ostringstream cmd;
    // A run is stopped after 1200 seconds; levels it has not reported by then come out as missing.
    cmd << "SDL_AUDIODRIVER=dummy timeout 1200 '" << GameBinary()
        << "' --headless --autoplay --levels " << first << "-" << last << " --seed 1 --data-dir '"
        << dataDir.string() << "' " << extraArgs << " 2>/dev/null";
    const CommandResult run = RunCommand(cmd.str());
    Played p;
    p.output = run.output;
    p.exitCode = run.exitCode;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        int level = 0;
        // Both the number and " power " are required, so other output starting with "level" is
        // passed over.
        if (std::sscanf(line.c_str(), "level %d ", &level) == 1 &&
            line.find(" power ") != std::string::npos)
            p.lines[level] = line;
    }
    std::filesystem::remove_all(dataDir);
    return p;
}

Outcome Judge(const Played& played, int first, int last) {
    Outcome o;
    for (int n = first; n <= last; ++n) {
        auto it = played.lines.find(n);
        if (it == played.lines.end())
            o.missing += " " + std::to_string(n);
        else if (it->second.find(" won ") == std::string::npos)
            o.lost += " " + std::to_string(n);
    }
    return o;
}

}  // namespace qv::testing
