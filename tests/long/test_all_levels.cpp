// Every authored level, played headless by the level bot on the real executable: each must be
// won with the base size and no upgrades. Ten levels per case, so the cases run in parallel.
#include <gtest/gtest.h>

#include <string>

#include "tests/long/play_levels.h"

namespace qv::testing {
namespace {

constexpr int kLevelsPerCase = 10;

class AllLevels : public ::testing::TestWithParam<int> {};

TEST_P(AllLevels, TheBotWinsEveryLevel) {
    const int first = GetParam() * kLevelsPerCase + 1;
    const int last = first + kLevelsPerCase - 1;
    const Played played = PlayLevels(first, last);
    const Outcome o = Judge(played, first, last);
    EXPECT_TRUE(o.lost.empty()) << "the bot lost level(s)" << o.lost;
    EXPECT_TRUE(o.missing.empty()) << "no result for level(s)" << o.missing << "\n"
                                   << played.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, AllLevels, ::testing::Range(0, 100 / kLevelsPerCase),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const int first = info.param * kLevelsPerCase + 1;
                             return "Levels" + std::to_string(first) + "To" +
                                    std::to_string(first + kLevelsPerCase - 1);
                         });

}  // namespace
}  // namespace qv::testing
