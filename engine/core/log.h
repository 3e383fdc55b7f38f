#pragma once
// Logging with levels. Engine logging can be switched off (release builds do): errors still get
// through, so a player's log always says why content failed to load.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace qv {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    /// Off: every message below error level is dropped (release builds after boot).
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetMinLevel(LogLevel level);
    /// Replaces the output (stderr by default); tests capture messages this way.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);
    static void Write(LogLevel level, std::string_view message);
    /// Error-level messages written so far, and the last of them (for callers that pass on
    /// why something failed, e.g. a level that did not load).
    static long ErrorCount();
    static const std::string& LastError();

    template <class... A>
    static void Debug(A&&... a) {
        Emit(LogLevel::Debug, std::forward<A>(a)...);
    }
    template <class... A>
    static void Info(A&&... a) {
        Emit(LogLevel::Info, std::forward<A>(a)...);
    }
    template <class... A>
    static void Warning(A&&... a) {
        Emit(LogLevel::Warning, std::forward<A>(a)...);
    }
    template <class... A>
    static void Error(A&&... a) {
        Emit(LogLevel::Error, std::forward<A>(a)...);
    }

private:
    template <class... A>
    static void Emit(LogLevel level, A&&... a) {
        if (!Enabled() && level < LogLevel::Error) return;
        std::ostringstream s;
        (s << ... << a);
        Write(level, s.str());
    }
};

}  // namespace qv
