// quorvane: the game's executable.
#include <cstdio>

#include "engine/app/app_runner.h"
#include "game/game_hooks.h"

int main(int argc, char** argv) {
    qv::LaunchOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return error.rfind("usage:", 0) == 0 ? 0 : 2;
    }
    qv::AppRunner runner(options, game::Hooks());
    return runner.Run();
}
