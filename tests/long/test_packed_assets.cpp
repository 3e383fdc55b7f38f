// The game as a phone runs it: its content read from the packed archive alone. The bot plays a
// few levels with the archive copied away from the source tree and no assets folder given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/long/play_levels.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

struct PackedCase {
    int first, last;
};
void PrintTo(const PackedCase& c, std::ostream* os) {
    *os << "levels " << c.first << "-" << c.last;
}

class PackedAssets : public ::testing::TestWithParam<PackedCase> {
protected:
    fs::path dir = fs::temp_directory_path() / ("qv_packed_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(GetParam().first));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(PackedAssets, TheBotWinsLevelsReadFromTheArchiveAlone) {
    const fs::path archive = dir / "quorvane-assets.zip";
    fs::copy_file(QV_ASSETS_ARCHIVE, archive);
    const auto [first, last] = GetParam();
    const Played played = PlayLevels(first, last, "--assets '" + archive.string() + "'");
    const Outcome o = Judge(played, first, last);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_TRUE(o.lost.empty()) << "the bot lost level(s)" << o.lost;
    EXPECT_TRUE(o.missing.empty()) << "no result for level(s)" << o.missing << "\n"
                                   << played.output;
}

// Early levels, one from the middle of the curve and the last, in cases of a few seconds each.
INSTANTIATE_TEST_SUITE_P(Levels, PackedAssets,
                         ::testing::Values(PackedCase{1, 3}, PackedCase{50, 51},
                                           PackedCase{100, 100}),
                         [](const ::testing::TestParamInfo<PackedCase>& info) {
                             return "Levels" + std::to_string(info.param.first) + "To" +
                                    std::to_string(info.param.last);
                         });

TEST(PackedAssetsMissing, WithoutTheArchiveNothingElseIsRead) {
    // The same run pointed at an archive that is not there: the game must not quietly fall back
    // to the source tree's folder.
    const fs::path gone = fs::temp_directory_path() / ("qv_gone_" + std::to_string(::getpid()));
    const Played played =
        PlayLevels(1, 1, "--assets '" + (gone / "quorvane-assets.zip").string() + "'");
    EXPECT_NE(played.exitCode, 0);
    EXPECT_TRUE(played.lines.empty()) << played.output;
}

}  // namespace
}  // namespace qv::testing
