// sound_synth OUTDIR          writes every game sound as OUTDIR/<name>.wav
// sound_synth --check OUTDIR  exits 1 naming each file that differs from a fresh render
#include <cstdio>
#include <string_view>

#include "tools/sound_synth/sound_set.h"

// Returns 0 on success, 1 for stale or unwritable sounds and 2 for bad usage.
int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
    // A lone argument starting with a dash is refused, so a forgotten directory after --check
    // prints the usage instead of writing to a folder of that name.
    if (!(argc == 2 && argv[1][0] != '-') && !check) {
        std::fprintf(stderr, "usage: sound_synth [--check] OUTDIR\n");
        return 2;
    }
    const char* dir = argv[argc - 1];
    if (check) {
        const auto stale = qv::synth::StaleSounds(dir);
        for (const auto& name : stale) {
            std::fprintf(stderr, "sound_synth: %s/%s.wav is missing or differs from its recipe\n",
                         dir, name.c_str());
        }
        if (!stale.empty()) {
            std::fprintf(stderr, "sound_synth: run `sound_synth %s` to regenerate\n", dir);
            return 1;
        }
        return 0;
    }
    const auto failed = qv::synth::WriteSounds(dir);
    // Every failure is listed before the exit status reports them together.
    for (const auto& name : failed)
        std::fprintf(stderr, "sound_synth: cannot write %s/%s.wav\n", dir, name.c_str());
    return failed.empty() ? 0 : 1;
}
