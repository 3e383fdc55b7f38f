#include "tests/testing/harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace qv::testing {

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
