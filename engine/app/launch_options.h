#pragma once
// What the game was started with: the command line, parsed once, readable by game code
// (the level to start at, whether the bot plays, the seed, ...).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct LaunchOptions {
    bool headless = false;
    bool sound = false;         // --sound: a headless run mixes its sound on the audio device
    long frames = -1;           // stop after this many frames; -1 runs until quit
    std::string dataDir;        // where the key-value store and outboxes live
    std::string assetsRoot;     // a folder or the packed archive; empty: the built-in assets folder
    std::string assetsOverlay;  // resources here win over the assets folder's
    std::string dumpScene;      // write the scene tree as JSON here at exit
    std::string screenshot;     // windowed: write a PNG of the last frame here
    std::optional<std::string> prefsGet;
    bool prefsDump = false;
    bool analyticsDump = false;
    int level = 0;                   // 0: the saved level
    int levelFrom = 0, levelTo = 0;  // --levels A-B
    bool autoplay = false;
    std::optional<uint64_t> chaos;  // --chaos SEED: the clumsy player plays
    bool holdOnly = false;          // --hold-only: a player who only holds the finger down
    int runs = 0;                   // --runs N: runs the clumsy or holding player plays; 0: its own
    bool watch = false;             // --watch: reload content files as they change on disk
    int careless = 0;               // --careless PERCENT: the level bot misjudges rows
    bool buyUpgrades = false;       // --buy-upgrades: the level bot buys what its coins cover
    bool ledger = false;            // --ledger: the level bot prints its account per level
    std::string record, replay;
    std::optional<uint64_t> seed;
    int width = 540, height = 960;
    bool gles = false;
    float safeArea[4] = {0, 0, 0, 0};  // --safe-area: insets left, top, right, bottom in pixels //
                                       // windowed: the phone's OpenGL ES 3.0 context over EGL only
    std::vector<std::string> extra;    // unrecognised arguments, kept for game code

    /// Parses argv; on an error returns false with a message for the user in `error`.
    bool Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage();

    /// The options of this run (set by the runner before the first frame).
    static const LaunchOptions& Current();
    static void SetCurrent(const LaunchOptions& options);
};

}  // namespace qv
