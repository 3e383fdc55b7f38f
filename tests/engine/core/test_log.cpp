// The logger as release builds use it: switched off, it still passes errors on, so a player's
// log keeps why content failed to load.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace qv {
namespace {

TEST(LogTest, SwitchedOffItDropsAllButErrors) {
    std::vector<std::pair<LogLevel, std::string>> seen;
    Log::SetSink([&](LogLevel level, std::string_view text) { seen.emplace_back(level, text); });
    Log::SetEnabled(false);
    const long errorsBefore = Log::ErrorCount();
    Log::Debug("debug");
    Log::Info("info");
    Log::Warning("warning");
    Log::Error("level ", 7, " does not read");
    Log::SetEnabled(true);
    Log::SetSink(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, LogLevel::Error);
    EXPECT_EQ(seen[0].second, "level 7 does not read");
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
    EXPECT_EQ(Log::LastError(), "level 7 does not read");
}

}  // namespace
}  // namespace qv
