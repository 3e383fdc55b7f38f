// The analytics stand-in: events in the data folder's table, remote values with their file
// watch, and the dump.
#include <memory>
#include <new>
#include <sstream>

#include "engine/services/analytics_dump.h"
#include "engine/services/fake_ad_network.h"
#include "engine/services/remote_config.h"
#include "tests/engine/services/services_fixture.h"

namespace qv::testing {
namespace {

TEST_F(ServicesTest, EventsAreAppendedToTheTableInTheDataFolder) {
    Analytics::Initialize();
    Analytics::ProgressionEvent(ProgressionStatus::Start, "level_3");
    Analytics::ProgressionEvent(ProgressionStatus::Fail, "level_3");
    // Enum values are stored as lower-case words, so FailedShow is read back as failed_show. The
    // last argument, the placement, ends up in the name column, where progression events keep
    // their level.
    Analytics::AdEvent(AdAction::FailedShow, AdType::RewardedVideo, "DemoMediation", "Revive");
    Analytics::ResetForTests();  // closes the table, as a new process would find it
    auto rows = Analytics::ReadTable(dir / "analytics.db");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, "progression");
    EXPECT_EQ(rows[0].action, "start");
    EXPECT_EQ(rows[0].name, "level_3");
    EXPECT_EQ(rows[1].action, "fail");
    EXPECT_EQ(rows[2].kind, "ad");
    EXPECT_EQ(rows[2].action, "failed_show");
    EXPECT_EQ(rows[2].adType, "rewarded_video");
    EXPECT_EQ(rows[2].network, "DemoMediation");
    EXPECT_EQ(rows[2].name, "Revive");
}

TEST_F(ServicesTest, AGameBootedAgainOnAnotherDataFolderStartsWithNoneOfTheLastRunsEvents) {
    Analytics::Initialize();
    Analytics::ProgressionEvent(ProgressionStatus::Complete, "level_1");
    const std::filesystem::path other = dir / "other";
    // A folder inside the first one, so the fixture's clean-up removes it too.
    std::filesystem::create_directories(other);
    LaunchOptions options;
    options.dataDir = other.string();
    LaunchOptions::SetCurrent(options);
    ServiceSettings::Reload();
    // No ResetForTests comes between the two boots, so starting on the new folder has to drop the
    // last run's events from memory by itself.
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::events().empty());
    Analytics::ProgressionEvent(ProgressionStatus::Complete, "level_1");
    ASSERT_EQ(Analytics::events().size(), 1u);
    Analytics::ResetForTests();
    // One row in each table: the second event went to the new folder only, and the first table
    // kept what it had.
    EXPECT_EQ(Analytics::ReadTable(other / "analytics.db").size(), 1u);
    EXPECT_EQ(Analytics::ReadTable(dir / "analytics.db").size(), 1u);
}

// The network reports a paid impression of `format`.
void PayImpression(FakeAdNetwork& network, AdFormat format, const char* unit, double revenue) {
    AdInfo info;
    info.networkName = "FakeNetwork";
    info.revenue = revenue;
    // The listeners run inside this call, which is why the tests can look at the recorded events
    // straight after it without stepping a frame.
    network.events(format).revenuePaid.Raise(unit, info);
}

TEST_F(ServicesTest, ImpressionsOfTheAdNetworkAreRecorded) {
    auto fake = std::make_shared<FakeAdNetwork>();
    AdNetwork::SetCurrent(fake);
    Analytics::Initialize();
    Analytics::SubscribeAdImpressions();
    Analytics::SubscribeAdImpressions();  // once is enough
    // A subscription made twice over would record this single payment as two events.
    PayImpression(*fake, AdFormat::Interstitial, "inter", 0.01);
    ASSERT_EQ(Analytics::events().size(), 1u);
    EXPECT_EQ(Analytics::events()[0].kind, "impression");
    EXPECT_EQ(Analytics::events()[0].action, "interstitial");
    EXPECT_EQ(Analytics::events()[0].value, 0.01);
    // The world ends while the network is still current. The current network is static, so it has
    // to be cleared or it would carry over into the next test.
    world.reset();
    AdNetwork::SetCurrent(nullptr);
}

TEST_F(ServicesTest, ANetworkMadeWhereTheLastOneWasIsSubscribedAfresh) {
    // A later boot's network may be made in the memory the last one freed: its impressions are
    // recorded all the same.
    alignas(FakeAdNetwork) static unsigned char place[sizeof(FakeAdNetwork)];
    // Placement new builds each network in the same static bytes, and the deleter only runs the
    // destructor, because there is no heap memory to free. The earlier network must be destroyed
    // before make is called again, or two objects would overlap.
    auto make = [] {
        return std::shared_ptr<FakeAdNetwork>(new (place) FakeAdNetwork,
                                              [](FakeAdNetwork* n) { n->~FakeAdNetwork(); });
    };
    Analytics::Initialize();
    AdNetwork::SetCurrent(make());
    Analytics::SubscribeAdImpressions();
    AdNetwork::SetCurrent(nullptr);  // the first boot's network is gone
    std::shared_ptr<FakeAdNetwork> second = make();
    AdNetwork::SetCurrent(second);
    // This network has the same address as the one subscribed before, so a check on the address
    // alone would take it for already subscribed and the payment below would be lost.
    Analytics::SubscribeAdImpressions();
    PayImpression(*second, AdFormat::Rewarded, "reward", 0.02);
    ASSERT_EQ(Analytics::events().size(), 1u);
    EXPECT_EQ(Analytics::events()[0].action, "rewarded");
    // Letting go of the local pointer first leaves the release to SetCurrent, after the world has
    // ended.
    second.reset();
    world.reset();
    AdNetwork::SetCurrent(nullptr);
}

TEST_F(ServicesTest, RemoteValuesHaveDefaultsAndFollowTheFile) {
    Analytics::Initialize();
    int updates = 0;
    // The listener refers to a local variable, so it has to be removed by its token before this
    // test returns.
    int token = Analytics::AddRemoteConfigListener([&] { ++updates; });
    EXPECT_EQ(Analytics::GetRemoteConfigValue("INTER_ADS", "25"), "25");
    Write("remote_config.json", R"({"INTER_ADS": 40, "NAME": "blue"})");
    // The file is watched in world time, and 1.2 s is long enough for a change to be noticed once.
    Run(1.2);
    EXPECT_EQ(updates, 1);
    // Values are handed out as text, so the JSON number 40 comes back as "40". The second argument
    // is returned only when the key is missing.
    EXPECT_EQ(Analytics::GetRemoteConfigValue("INTER_ADS", "25"), "40");
    EXPECT_EQ(Analytics::GetRemoteConfigValue("NAME", ""), "blue");
    Run(2);
    EXPECT_EQ(updates, 1) << "an unchanged file is not announced again";
    // A damaged file still counts as a change and is announced. The earlier 40 is dropped instead
    // of being kept, so the caller's default applies again.
    Write("remote_config.json", "{broken");
    Run(1.2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(Analytics::GetRemoteConfigValue("INTER_ADS", "25"), "25")
        << "a damaged file gives none";
    EXPECT_TRUE(logs.Contains("remote_config.json"));
    Analytics::RemoveRemoteConfigListener(token);
    // Gives the watch something new to notice after the listener is gone; the count must stay at
    // 2.
    std::filesystem::remove(dir / "remote_config.json");
    Run(1.2);
    EXPECT_EQ(updates, 2);
}

TEST(RemoteConfigParseTest, AcceptsTextAndNumbersOnly) {
    // Numbers turn into their shortest text, so 25 and "25" read the same. One bad value refuses
    // the whole text, even with a good "B" beside it. 1e400 is refused because it is beyond the
    // range of a double, about 1.8e308. An empty object is fine, but empty text is not.
    struct Case {
        const char* text;
        bool ok;
        const char* key;
        const char* value;
    };
    const Case table[] = {
        {R"({"A": "25"})", true, "A", "25"},
        {R"({"A": 25})", true, "A", "25"},
        {R"({"A": 2.5})", true, "A", "2.5"},
        {R"({"A": -3})", true, "A", "-3"},
        {R"({})", true, "", ""},
        {R"({"A": true})", false, "", ""},
        {R"({"A": [1]})", false, "", ""},
        {R"([1, 2])", false, "", ""},
        {R"({"A": )", false, "", ""},
        {R"({"A": 1e400})", false, "", ""},
        {R"({"A": -1e400, "B": "5"})", false, "", ""},
        {"", false, "", ""},
    };
    for (auto& c : table) {
        // The old entry shows that a failed parse empties the map instead of leaving earlier
        // values in it.
        RemoteValues values{{"stale", "x"}};
        std::string error;
        EXPECT_EQ(ParseRemoteConfig(c.text, values, error), c.ok) << c.text;
        // The row for the empty object has no key to look up, and indexing the map would add an
        // entry.
        if (c.ok && *c.key) {
            EXPECT_EQ(values[c.key], c.value) << c.text;
        }
        if (!c.ok) {
            EXPECT_TRUE(values.empty()) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST_F(ServicesTest, DumpPrintsTheTableAndTheOutbox) {
    Analytics::Initialize();
    // The table is not closed before the dump, unlike in the tests above, so the dump has to see
    // rows written by a session that is still open.
    Analytics::ProgressionEvent(ProgressionStatus::Complete, "level_7");
    // The outbox holds one JSON object a line. It is written by hand here, so the dump is tested
    // without whatever normally fills it.
    Write("quilm_outbox.jsonl", "{\"codes\":[\"10001\",\"101\"]}\n");
    std::ostringstream out;
    EXPECT_EQ(PrintAnalyticsDump(out), 0);
    // Columns are separated by tabs, and the two that a progression event leaves empty are still
    // printed, so the name stays in the fifth column.
    EXPECT_NE(out.str().find("progression\tcomplete\t\t\tlevel_7"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"10001\""), std::string::npos) << out.str();
}

}  // namespace
}  // namespace qv::testing
