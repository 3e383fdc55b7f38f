/*
 * Small helpers that run a command, open a test socket, collect log lines and step a world by a
 * fixed time.
 */
#include "tests/testing/harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace qv::testing {

// Reads to the end before pclose, so a long output cannot block the command on a full pipe.
CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.output.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The address leaves the port at 0, which makes bind pick a free one; getsockname then tells
// which.
int ListenOnLoopback(int backlog, int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    listen(fd, backlog);
    return fd;
}

LogCapture::LogCapture() {
    Log::SetSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); });
}
// The sink holds this object's pointer, so it must be removed before the lines go.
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

// Rounds to whole frames: 0.5 s at 1/60 is 30.
void StepSeconds(World& world, double seconds, double dt) {
    int frames = int(seconds / dt + 0.5);
    StepFrames(world, frames, dt);
}

}  // namespace qv::testing
