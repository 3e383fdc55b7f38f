#include "tests/testing/harness.h"

namespace qv::testing {

LogCapture::LogCapture() {
    Log::SetSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); });
}
LogCapture::~LogCapture() {
    Log::SetSink(nullptr);
}

bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void StepFrames(World& world, int frames, double dt) {
    for (int i = 0; i < frames; ++i)
        world.Step(dt);
}

void StepSeconds(World& world, double seconds, double dt) {
    int frames = int(seconds / dt + 0.5);
    StepFrames(world, frames, dt);
}

}  // namespace qv::testing
