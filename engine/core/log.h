#pragma once
// Logging with levels. Engine logging can be switched off as a whole (release builds do).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace qv {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    /// Off: every message through the logger is dropped (release builds after boot).
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetMinLevel(LogLevel level);
    /// Replaces the output (stderr by default); tests capture messages this way.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);
    static void Write(LogLevel level, std::string_view message);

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
        if (!Enabled()) return;
        std::ostringstream s;
        (s << ... << a);
        Write(level, s.str());
    }
};

}  // namespace qv
