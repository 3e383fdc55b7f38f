/*
 * Keeps the logger's settings in one shared state and passes each message to the sink or, without
 * one, to stderr. Errors are counted and remembered before any filter applies.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace qv {
namespace {
struct LogState {
    bool enabled = true;
    LogLevel min = LogLevel::Info;
    Log::Sink sink;
    long errors = 0;
    std::string lastError;
};
LogState& State() {
    // Built on first use, so logging also works from other files' static initializers.
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}
}  // namespace

void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Log::Enabled() {
    return State().enabled;
}
void Log::SetMinLevel(LogLevel level) {
    State().min = level;
}
void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

long Log::ErrorCount() {
    return State().errors;
}
const std::string& Log::LastError() {
    return State().lastError;
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level == LogLevel::Error) {
        ++s.errors;
        s.lastError = message;
    } else if (!s.enabled) {
        return;
    }
    // The sink comes before the minimum level check, so it also receives messages that stderr
    // would drop.
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    if (level < s.min) return;
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
}

}  // namespace qv
