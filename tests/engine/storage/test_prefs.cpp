/*
 * Exercises the preference store and the rules that pick the data folder. The store is reached
 * through static calls, so its state outlives a test body and the fixture has to close it; one
 * test reads values back from a folder on disk, the other runs with no folder open. The folder
 * rules depend on process-wide environment variables, which a scope object swaps and restores
 * around each check.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/storage/data_dir.h"
#include "engine/storage/prefs.h"
#include "tests/engine/storage/temp_dir.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    // Closing also drops the in-memory store, so no test sees another's values.
    void TearDown() override { Prefs::Close(); }
    // Destroyed after TearDown has run, so the store is closed before its folder object goes.
    testing::TempDir dir;
};

TEST_F(PrefsTest, OpenedStoreKeepsValuesAcrossSessions) {
    ASSERT_TRUE(Prefs::Open(dir.path()));
    Prefs::SetInt("coins", 40);
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("skin", "Skin3");
    Prefs::Save();
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("coins"));  // closed: the values stay in the file
    ASSERT_TRUE(Prefs::Open(dir.path()));
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("skin"), "Skin3");
    EXPECT_EQ(Prefs::GetInt("missing", 3), 3);
    auto rows = Prefs::Dump();
    // Three rows, not four: asking for "missing" with a fallback of 3 did not create the key.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, "coins");
    Prefs::DeleteKey("coins");
    EXPECT_FALSE(Prefs::HasKey("coins"));
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Dump().empty());
}

TEST_F(PrefsTest, WithoutAnOpenStoreWorksInMemoryAndSaysSoOnce) {
    testing::LogCapture log;
    Prefs::SetInt("level", 4);
    EXPECT_EQ(Prefs::GetInt("level"), 4);
    Prefs::SetInt("level", 5);
    int notices = 0;
    for (auto& line : log.lines())
        if (line.find("in memory") != std::string::npos) ++notices;
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(Prefs::Store().OnDisk());
}

// Sets an environment variable for one scope and puts the old value back.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because a later setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty means the variable was unset, which differs from being set to "" and is restored with
    // unsetenv.
    std::optional<std::string> old_;
};

TEST(DataDirTest, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/quorvane"},
        {nullptr, "/home/ann", "/home/ann/.local/share/quorvane"},
        {"", "/home/ann", "/home/ann/.local/share/quorvane"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/quorvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(DataDir::Default(), std::filesystem::path(c.expected));
    }
}

TEST(DataDirTest, CommandLineFolderWins) {
    EnvOverride xdg("XDG_DATA_HOME", "/data/xdg");
    // A given folder is used as it stands, with no "quorvane" added; an empty one falls back to
    // the environment.
    EXPECT_EQ(DataDir::Choose("/tmp/run1"), std::filesystem::path("/tmp/run1"));
    EXPECT_EQ(DataDir::Choose(""), std::filesystem::path("/data/xdg/quorvane"));
}

}  // namespace
}  // namespace qv
