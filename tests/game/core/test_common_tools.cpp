/*
 * Pins down the lookup of scene roots by name and the behaviour of DateTime: seconds since the
 * epoch, short text, parsing, calendar parts and the replaceable clock. Only the root lookup needs
 * a world, so only it uses the CoreTest fixture. The time tests work on state of the whole process
 * instead, the TZ variable and the DateTime clock. ZoneGuard puts the zone back when it leaves
 * scope, and the clock is handed back by a call with nullptr.
 */
#include <cstdlib>
#include <ctime>

#include "engine/core/transform.h"
#include "game/core/common_tools.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

class CommonToolsTest : public CoreTest {};

TEST_F(CommonToolsTest, FindSceneRootReturnsTheFirstRootWithTheExactName) {
    // Two roots share this name, so the result shows that the one created first wins.
    auto* first = qv::GameObject::Create("GameInit");
    qv::GameObject::Create("GameInit");
    auto* parent = qv::GameObject::Create("Canvas");
    qv::GameObject::Create("Bar", parent->transform());
    EXPECT_EQ(CommonTools::FindSceneRoot("GameInit"), first);
    EXPECT_EQ(CommonTools::FindSceneRoot("Bar"), nullptr) << "children are not searched";
    EXPECT_EQ(CommonTools::FindSceneRoot("gameinit"), nullptr) << "exact comparison";
    EXPECT_EQ(CommonTools::FindSceneRoot(""), nullptr);
}

// Sets the process time zone for one test (POSIX TZ: "UTC-8" is eight hours east of UTC).
class ZoneGuard {
public:
    // The old value is copied into a string because the pointer from getenv may not survive
    // setenv. tzset makes the C library read the new zone.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was not set is removed again rather than set to an empty text, which the C
    // library would read as UTC.
    ~ZoneGuard() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

TEST(TimeStamp, SecondsFromTheLocalEpoch) {
    struct Case {
        const char* zone;
        DateTime time;
        int64_t expected;
    };
    // The parts are local wall time and the result is Unix seconds. Midnight of 2 January is 86400
    // in UTC; eight hours east it comes 28800 s sooner, giving 57600, and five hours west 18000 s
    // later, giving 104400.
    const Case cases[] = {
        {"UTC0", DateTime::FromParts(1970, 1, 2), 86400},
        {"UTC-8", DateTime::FromParts(1970, 1, 2), 57600},
        {"UTC+5", DateTime::FromParts(1970, 1, 2), 86400 + 5 * 3600},
        {"UTC0", DateTime::FromParts(2023, 7, 3, 12, 0, 0), 1688385600},
        {"UTC0", DateTime::FromParts(1970, 1, 1, 0, 0, 1, 999999), 1},       // fraction cut off
        {"UTC0", DateTime::FromParts(1969, 12, 31, 23, 59, 59, 500000), 0},  // toward zero
        {"UTC0", DateTime::FromParts(1969, 12, 31, 23, 59, 58), -2},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each case's zone is undone before the next one is set.
        ZoneGuard zone(c.zone);
        EXPECT_EQ(CommonTools::ConvertTimeStamp(c.time), c.expected) << c.zone;
        EXPECT_EQ(CommonTools::DefaultTimeStamp(), 0) << c.zone;
    }
}

TEST(TimeStamp, NowIsTheUnixTime) {
    ZoneGuard zone("UTC-8");
    DateTime::SetClock(nullptr);
    int64_t before = int64_t(std::time(nullptr));
    int64_t stamp = CommonTools::ConvertTimeStamp(DateTime::Now());
    // The stamp is held between two readings of the system clock, since a second may tick over
    // between the calls.
    int64_t after = int64_t(std::time(nullptr));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(DateTimeText, ShortDateAndParsing) {
    EXPECT_EQ(DateTime::FromParts(2023, 7, 3, 23, 59).ToShortDateString(), "7/3/2023");
    EXPECT_EQ(DateTime::FromParts(2024, 12, 25).ToShortDateString(), "12/25/2024");
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // Slashes mean month, day, year and hyphens mean year, month, day. Mixed separators, trailing
    // spaces, overlong numbers and days missing from the calendar give no value; nothing is
    // carried over as FromParts does.
    const Case cases[] = {
        {"7/3/2023", DateTime::FromParts(2023, 7, 3)},
        {"12/31/1999", DateTime::FromParts(1999, 12, 31)},
        {"2023-7-3", DateTime::FromParts(2023, 7, 3)},
        {"2024-02-29", DateTime::FromParts(2024, 2, 29)},
        {"2/30/2024", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"13/1/2023", std::nullopt},
        {"7/3", std::nullopt},
        {"7/3/2023 ", std::nullopt},
        {"7-3/2023", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"00007/3/2023", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::TryParse(c.text), c.expected) << c.text;
}

TEST(DateTimeText, PartsAndInjectedClock) {
    DateTime t = DateTime::FromParts(2024, 2, 29, 13, 45, 10);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 10);
    EXPECT_EQ(t.AddDays(1).Date(), DateTime::FromParts(2024, 3, 1));
    EXPECT_EQ(DateTime::FromParts(2023, 13, 1), DateTime::FromParts(2024, 1, 1)) << "carries";
    // A time before 1970 must round down to its own day. 06:00 on 31 December is 18 hours before
    // the epoch, and cutting toward zero would give 1 January.
    EXPECT_EQ(DateTime::FromParts(1969, 12, 31, 6).Date(), DateTime::FromParts(1969, 12, 31));
    DateTime::SetClock([t] { return t; });
    EXPECT_EQ(DateTime::Now(), t);
    EXPECT_EQ(DateTime::Today(), DateTime::FromParts(2024, 2, 29));
    // The clock outlives the test, so the real one is put back for whatever runs next.
    DateTime::SetClock(nullptr);
}

}  // namespace
}  // namespace game
