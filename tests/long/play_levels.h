#pragma once
// Plays levels on the release executable with the level bot, headless, in a fresh data folder,
// and collects the bot's "level N won|lost ..." lines.
#include <map>
#include <string>

namespace qv::testing {

struct Played {
    std::map<int, std::string> lines;  // level -> the bot's line
    std::string output;
    int exitCode = -1;
};

/// `--levels first-last --seed 1`, plus `extraArgs` (already quoted for the shell).
Played PlayLevels(int first, int last, const std::string& extraArgs = "");

/// The levels of `first`..`last` that the bot lost, and those with no line at all.
struct Outcome {
    std::string lost, missing;
};
Outcome Judge(const Played& played, int first, int last);

}  // namespace qv::testing
