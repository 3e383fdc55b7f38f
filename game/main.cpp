// quorvane: the game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app_runner.h"
#include "engine/assets/resources.h"
#include "game/check/content_check.h"
#include "game/game_hooks.h"

namespace {

/// `--check [--assets DIR] [--play [--jobs N]] [FILES...]`: the content checker instead of the
/// game.
int Check(int argc, char** argv) {
    std::vector<std::string> files;
    game::check::CheckOptions options;
    // Starts at 2, past the program name and --check itself.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            options.assetsRoot = argv[++i];
            if (!qv::Resources::SetAssetsRoot(options.assetsRoot)) return 2;
        } else if (a == "--play") {
            options.play = true;
        } else if (a == "--jobs" && i + 1 < argc) {
            const std::string n = argv[++i];
            // A value with a non-digit or with four or more characters becomes 0, so "-2" and
            // "1000" meet the same refusal below as "0".
            options.jobs = n.find_first_not_of("0123456789") == std::string::npos && n.size() < 4
                               ? std::stoi(n)
                               : 0;
            if (options.jobs < 1) {
                std::fprintf(stderr, "quorvane --check: --jobs takes a number from 1\n");
                return 2;
            }
        } else if (a.rfind("--", 0) == 0) {
            // An --assets or --jobs that comes last, with no value after it, also ends up here.
            std::fprintf(stderr, "quorvane --check: unknown option %s\n", a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    return game::check::RunCheck(files, options);
}

}  // namespace

int main(int argc, char** argv) {
    // Recognised as the first argument only; anywhere else it goes to the launch options' parser.
    if (argc > 1 && std::string(argv[1]) == "--check") return Check(argc, argv);
    qv::LaunchOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // Parse also returns false when it has usage text to show; that prefix marks a normal exit
        // with 0, while other messages exit with 2.
        return error.rfind("usage:", 0) == 0 ? 0 : 2;
    }
    qv::AppRunner runner(options, game::Hooks());
    return runner.Run();
}
