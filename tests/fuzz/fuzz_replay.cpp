// Feeds arbitrary bytes to the reader of recorded runs (--replay FILE). It must never crash; a
// recording it takes must have a frame count within bounds and answer every frame of it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/input_recording.h"

namespace {
struct File {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("qv_fuzz_replay_" + std::to_string(::getpid()) + ".txt");
    ~File() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static File file;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    qv::InputReplay replay;
    std::string error;
    if (!replay.Load(file.path.string(), error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (replay.frames() < 0 || replay.frames() > qv::InputReplay::kMaxFrames) std::abort();
    // A few frames spread over the recording, its first and last included.
    const long frames = replay.frames();
    for (long frame : {1L, frames / 3, frames / 2, frames - 1, frames}) {
        qv::Input::Feed feed;
        double dt = -1;
        replay.At(frame, feed, dt);
        if (!(dt >= 0 && dt < 10)) std::abort();
    }
    return 0;
}
