// The ads timing panel: which source each timing value matches, the banner history and timers,
// and the panel's buttons against the ads manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/debug_manager.h"
#include "tests/game/ads/ads_fixture.h"

namespace game::testing {
namespace {

class DebugPanelTest : public AdsTest {
protected:
    // Gives each text handle in cells its own new Text under the root, so a test can tell exactly
    // which column was written. The real panel is added to the root afterwards and then receives
    // the same handles.
    DebugPanelTest() {
        qv::GameObject* root = qv::GameObject::Create("AdsDebug");
        for (qv::Handle<qv::Text>* cell :
             {&cells.afkab, &cells.fab, &cells.interab, &cells.afkremote, &cells.fremote,
              &cells.interremote, &cells.afkdefault, &cells.fdefault, &cells.interdefault,
              &cells.Banner_hist, &cells.Inter_time, &cells.Banner_time, &cells.F_time,
              &cells.AdsProvider, &cells.reward}) {
            qv::GameObject* g = qv::GameObject::Create("Cell", root->transform());
            *cell = g->AddComponent<qv::Text>();
        }
        qv::GameObject* panelObject = qv::GameObject::Create("DebugPanel", root->transform());
        // Starts hidden, so the first click on the panel button opens it and the second closes it.
        panelObject->SetActive(false);
        cells.debugPanel = panelObject;
        panel = root->AddComponent<DebugManager>();
        CopyCells();
    }
    // The instance is static and outlives the test. It is cleared here, before the base destructor
    // takes the world down, so that the next test's panel can register as the first one.
    ~DebugPanelTest() override { DebugManager::instance.Reset(); }

    void CopyCells() {
        // Pointers to members copy each handle to the member of the same name. A text added to the
        // panel must be added both here and to the list in the constructor, or it stays unset in
        // one of the two.
        for (auto member :
             {&DebugManager::afkab, &DebugManager::fab, &DebugManager::interab,
              &DebugManager::afkremote, &DebugManager::fremote, &DebugManager::interremote,
              &DebugManager::afkdefault, &DebugManager::fdefault, &DebugManager::interdefault,
              &DebugManager::Banner_hist, &DebugManager::Inter_time, &DebugManager::Banner_time,
              &DebugManager::F_time, &DebugManager::AdsProvider, &DebugManager::reward})
            panel->*member = cells.*member;
        panel->debugPanel = cells.debugPanel;
    }
    // Dereferences the handle, so the text must still exist.
    static std::string Of(const qv::Handle<qv::Text>& t) { return t->text; }

    DebugManager cells;  // only its handles: where the panel's texts are
    DebugManager* panel = nullptr;
};

TEST_F(DebugPanelTest, EachTimingValueShowsInTheColumnOfTheSourceItMatches) {
    MakeManager();
    Frame();  // the manager hands the panel its references on its first frame
    EXPECT_EQ(panel->InterDefault, 50);
    EXPECT_EQ(panel->FRemote, 60);

    // No remote configuration: the built-in values 25 / 20 match neither reference (50 / 15),
    // the forced timer's 60 matches the remote one.
    panel->onClickDebugPanel();
    EXPECT_TRUE(cells.debugPanel->activeSelf());
    struct Row {
        const char* what;
        qv::Handle<qv::Text> ab, remote, fallback;
        const char *abText, *remoteText, *defaultText;
    };
    // A value that matches no reference goes to the first column, and the columns it does not
    // belong to show a dash. So 25 and 20 land under ab, and 60 lands under remote.
    const Row rows[] = {
        {"INTER_ADS", cells.interab, cells.interremote, cells.interdefault, "25", "-", "-"},
        {"AFK_ADS", cells.afkab, cells.afkremote, cells.afkdefault, "20", "-", "-"},
        {"FORCE_ADS", cells.fab, cells.fremote, cells.fdefault, "-", "60", "-"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Of(r.ab), r.abText);
        EXPECT_EQ(Of(r.remote), r.remoteText);
        EXPECT_EQ(Of(r.fallback), r.defaultText);
    }
    // The unmatched values are also kept in the panel's own fields, not only shown as text.
    EXPECT_EQ(panel->InterAB, 25);
    EXPECT_EQ(panel->AfkAB, 20);
    EXPECT_EQ(Of(cells.AdsProvider), "FakeMediation") << "the mediation in use names itself";

    // The remote reference is looked at first; a value equal only to the default reference goes
    // to the default column.
    BaseAdsManager::INTER_ADS = 50;
    panel->updateTimeInfo();
    // 50 equals both the remote and the default reference at this point; only the remote column
    // may show it.
    EXPECT_EQ(Of(cells.interremote), "50");
    EXPECT_EQ(Of(cells.interdefault), "-");
    // The third entry is the default reference for INTER_ADS. Moving it to 45 separates it from
    // the remote 50, so a value of 45 can match only the default column.
    const float defaults[3] = {15, 60, 45};
    panel->initData(defaults);
    BaseAdsManager::INTER_ADS = 45;
    panel->updateTimeInfo();
    EXPECT_EQ(Of(cells.interab), "-");
    EXPECT_EQ(Of(cells.interremote), "-");
    EXPECT_EQ(Of(cells.interdefault), "45");
    panel->onClickDebugPanel();
    EXPECT_FALSE(cells.debugPanel->activeSelf());
}

// Four intervals go in and the oldest, 1.5, drops out. The text is written on the next frame, each
// entry followed by two underscores. 3.25 reads "3.2" because an exact half rounds to the even
// digit.
TEST_F(DebugPanelTest, TheBannerHistoryKeepsTheLastThreeIntervals) {
    const float gaps[] = {1.5f, 2.f, 3.25f, 4.f};
    for (float gap : gaps) {
        panel->bannertime = gap;
        panel->setBannerTime();
    }
    Frame();
    EXPECT_EQ(panel->timeQueue.size(), 3u);
    EXPECT_EQ(Of(cells.Banner_hist), "2.0__3.2__4.0__");
    // The same frame clears the trigger and restarts the banner timer, which then holds just that
    // one frame.
    EXPECT_FALSE(panel->trigger);
    EXPECT_NEAR(panel->bannertime, kFrame, 1e-6);
}

TEST_F(DebugPanelTest, TimersCountGameTimeAndResetOnTheirEvents) {
    // 90 frames of 1/60 s make 1.5 s.
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_EQ(Of(cells.Inter_time), "1.5");
    panel->setInterTime();
    Frame();
    EXPECT_NEAR(panel->interTime, kFrame, 1e-6);
    panel->updateForceTimeInterval(42.25f);
    // 42.25 is exact in binary, so it is a true tie and goes to the even digit, 42.2. The forced
    // timer's text changes inside the call, with no frame needed.
    EXPECT_EQ(Of(cells.F_time), "42.2");
    panel->resetForceTime();
    EXPECT_EQ(Of(cells.F_time), "0.0");
}

// The timers' one decimal is counted without printf; it must read as printf's "%.1f" reads.
TEST(DebugPanelTimes, OneDecimalReadsAsPrintfWritesIt) {
    // The list covers exact ties (0.25 gives 0.2, 0.75 gives 0.8), floats just off a tie (0.05f
    // gives 0.1, 0.35f gives 0.3), negatives that round to "-0.0", large magnitudes, infinities
    // and NaN.
    const float values[] = {0,        -0.f,      0.04f,   -0.04f,   0.05f,    0.25f,  0.75f,
                            -0.25f,   1.25f,     2.5f,    9.95f,    99.95f,   42.25f, 1e-30f,
                            -1e-30f,  123456.7f, 1.5e14f, -9.9e13f, 1e15f,    3e38f,  -3e38f,
                            INFINITY, -INFINITY, NAN,     0.1f * 3, 1234.55f, 0.35f,  7.05f};
    for (float v : values) {
        // The longest result, for -3e38, is a sign, 39 digits and one decimal: 42 characters, so
        // 64 is enough.
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.1f", double(v));
        EXPECT_EQ(DebugManager::OneDecimal(v), printed) << v;
    }
}

TEST_F(DebugPanelTest, TheTestRewardFlashesItsButtonThenFadesBackToWhite) {
    MakeManager();
    fake->CompleteLoad(qv::AdFormat::Rewarded);
    panel->showReward();
    fake->CompleteShow(qv::AdFormat::Rewarded);
    // Half a second covers the frame that pays the reward and still falls before the fade is over;
    // 2 s later the button must be exactly white again.
    Run(0.5);
    EXPECT_EQ(cells.reward->color, qv::Color(1.f, 0.92156863f, 0.015686275f, 1.f));
    Run(2.0);
    EXPECT_EQ(cells.reward->color, qv::Colors::White);
}

TEST_F(DebugPanelTest, ASecondPanelMakesWayForTheFirst) {
    qv::GameObject* other = qv::GameObject::Create("AdsDebug2");
    other->AddComponent<DebugManager>();
    // The extra panel's whole object goes, not just its component, so looking it up by name finds
    // nothing after one frame.
    Frame();
    EXPECT_EQ(DebugManager::instance.Get(), panel);
    EXPECT_EQ(qv::GameObject::Find("AdsDebug2"), nullptr);
}

}  // namespace
}  // namespace game::testing
