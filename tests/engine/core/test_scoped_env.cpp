// A variable set for a scope is put back as it was: set to its old value, or unset again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/scoped_env.h"

namespace qv {
namespace {

std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(ScopedEnv, PutsBackWhatWasThere) {
    const char* name = "QV_SCOPED_ENV_TEST";
    const std::optional<std::string> befores[] = {std::nullopt, std::string("en_US.UTF-8"),
                                                  std::string("")};
    for (const auto& before : befores) {
        SCOPED_TRACE(before ? "\"" + *before + "\"" : "unset");
        if (before)
            setenv(name, before->c_str(), 1);
        else
            unsetenv(name);
        {
            ScopedEnv scoped(name, "C");
            EXPECT_EQ(Get(name), "C");
            {
                ScopedEnv inner(name, "disabled:");
                EXPECT_EQ(Get(name), "disabled:");
            }
            EXPECT_EQ(Get(name), "C");
        }
        EXPECT_EQ(Get(name), before);
    }
    unsetenv(name);
}

}  // namespace
}  // namespace qv
