#pragma once
// Helpers shared by the tests: a fresh world per test, stepping, and log capture.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qv::testing {

/// Captures log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(const std::string& text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

/// A listening TCP socket on a free loopback port (written to `port`) for a test's small server.
int ListenOnLoopback(int backlog, int& port);

/// What a shell command wrote on its standard output, and its exit code (-1 when it could not
/// run or did not exit by itself).
struct CommandResult {
    std::string output;
    int exitCode = -1;
};
CommandResult RunCommand(const std::string& command);

/// Steps `world` for `frames` frames of `dt` seconds.
void StepFrames(World& world, int frames, double dt = 1.0 / 60.0);
/// Steps until `seconds` of real time have passed.
void StepSeconds(World& world, double seconds, double dt = 1.0 / 60.0);

}  // namespace qv::testing
