/*
 * Puts the rating prompt on a hand-built object tree, calls its click handlers directly and checks
 * what they leave behind: lit stars, the stored answer, the opened address and the recorded Java
 * calls. Preferences, opener and call log are shared static state, so the tests that go through
 * rows of cases clear what the previous row left before building the next prompt. The last two
 * tests leave the prompt out and follow a toast from the Java calls to the card drawn by the game.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/java_bridge.h"
#include "engine/services/url_opener.h"
#include "engine/storage/prefs.h"
#include "game/core/profile.h"
#include "game/ui/rate.h"
#include "game/ui/tessivo_utils.h"
#include "game/ui/toast_overlay.h"
#include "tests/game/ui/menu_fixture.h"

namespace game {
namespace {

// The same address is expected whether the host variable ends in a slash or not; the tests below
// set it both ways.
constexpr const char* kStorePage =
    "https://store.quorvane.example/store/apps/details?id=org.quorvane.game";

class RateTest : public testing::MenuTest {
protected:
    // The prompt as the scene has it: the component's object, its content and five stars each
    // with a lit look as child 0. Comes up (OnEnable) at the profile's level.
    Rate* MakePrompt(int level) {
        // The level has to be stored before the root is switched on at the end, because the prompt
        // decides in OnEnable whether to offer itself.
        Profile::Instance()->SetLevel(level);
        qv::GameObject* root = qv::GameObject::Create("RatePrompt");
        // Kept inactive while it is being built, so OnEnable first runs when content and starGroup
        // are already set.
        root->SetActive(false);
        auto* rate = root->AddComponent<Rate>();
        qv::GameObject* content = qv::GameObject::Create("Content", root->transform());
        // Starts hidden, so finding it active later proves that the prompt itself turned it on.
        content->SetActive(false);
        qv::GameObject* stars = qv::GameObject::Create("Stars", content->transform());
        for (int i = 0; i < 5; ++i) {
            qv::GameObject* star = qv::GameObject::Create("Star", stars->transform());
            qv::GameObject::Create("Lit", star->transform())->SetActive(false);
        }
        rate->content = content;
        rate->starGroup = stars->transform();
        root->SetActive(true);
        return rate;
    }
    static bool Offered(const Rate* rate) { return rate->content->activeSelf(); }
    // '1' for a lit star, '0' for an unlit one.
    static std::string Lit(const Rate* rate) {
        std::string out;
        qv::Transform* group = rate->starGroup.Get();
        for (int i = 0; i < group->childCount(); ++i)
            out += group->GetChild(i)->GetChild(0)->gameObject()->activeSelf() ? '1' : '0';
        return out;
    }
    static int ToastCalls(const char* member) {
        int n = 0;
        for (const qv::JavaCall& c : qv::JavaBridge::calls())
            if (c.member == member) ++n;
        return n;
    }
};

TEST_F(RateTest, OfferedOnlyAtLevelEightUntilRated) {
    struct Row {
        int level;
        std::optional<int> stored;  // RATE_SHOWED_KEY, none when absent
        bool offered;
    };
    // Level 8 is an exact match, not a minimum: 7 and 9 are both refused. A stored 0 or -3 counts
    // as not yet rated, just like a missing key; 1 ends the offers.
    const Row rows[] = {{8, std::nullopt, true},  {8, 0, true},  {8, -3, true}, {8, 1, false},
                        {7, std::nullopt, false}, {9, 0, false}, {1, 0, false}};
    for (const Row& row : rows) {
        qv::Prefs::DeleteKey(Rate::RATE_SHOWED_KEY);
        if (row.stored) qv::Prefs::SetInt(Rate::RATE_SHOWED_KEY, *row.stored);
        Rate* rate = MakePrompt(row.level);
        // The -99 only labels a row without a stored value in the failure message.
        EXPECT_EQ(Offered(rate), row.offered) << row.level << " " << row.stored.value_or(-99);
        qv::Destroy(rate->gameObject());
        Frames(1);
    }
}

TEST_F(RateTest, DecidedOnceWhenFirstShown) {
    Rate* rate = MakePrompt(8);
    ASSERT_TRUE(Offered(rate));
    // A prompt first shown at level 9 would stay hidden, so a second decision on re-enabling would
    // turn the content off. Toggling the root leaves the content's own flag alone, which is the
    // flag Offered reads.
    Profile::Instance()->SetLevel(9);
    rate->gameObject()->SetActive(false);
    rate->gameObject()->SetActive(true);
    EXPECT_TRUE(Offered(rate));
}

TEST_F(RateTest, StarsLightUpToTheClickedOne) {
    Rate* rate = MakePrompt(8);
    EXPECT_EQ(Lit(rate), "00000");
    // The clicks follow one another on one prompt and go down as well as up: after 4 gives 11111,
    // clicking 0 must put out four stars to reach 10000. Indices count from zero.
    const std::pair<int, const char*> rows[] = {
        {2, "11100"}, {4, "11111"}, {0, "10000"}, {3, "11110"}};
    for (auto [index, lit] : rows) {
        rate->OnStarClick(index);
        EXPECT_EQ(rate->result, index);
        EXPECT_EQ(Lit(rate), std::string(lit)) << index;
    }
}

TEST_F(RateTest, LowRatingsAreThankedHighOnesGoToTheStore) {
    ::setenv("QUORVANE_STORE_HOST", "https://store.quorvane.example/", 1);
    struct Row {
        std::optional<int> star;  // none: rate pressed without choosing
        bool store;
    };
    // The split lies between index 2 and index 3, so three stars get a toast and four open the
    // store. Pressing rate with no star chosen is handled like a low rating.
    const Row rows[] = {
        {std::nullopt, false}, {0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
    for (const Row& row : rows) {
        const std::string which = row.star ? std::to_string(*row.star) : "none";
        // Each row needs all three resets: a stored 1 would stop the next prompt from being
        // offered, and an old address or makeText call would be counted for the wrong row.
        qv::Prefs::DeleteKey(Rate::RATE_SHOWED_KEY);
        qv::UrlOpener::ResetForTests();
        qv::JavaBridge::ClearCalls();
        Rate* rate = MakePrompt(8);
        if (row.star) rate->OnStarClick(*row.star);
        rate->OnRateClick();
        EXPECT_FALSE(rate->gameObject()->activeSelf()) << which;
        // The default of -1 tells a key that was never written from a stored value. Both outcomes
        // must store 1.
        EXPECT_EQ(qv::Prefs::GetInt(Rate::RATE_SHOWED_KEY, -1), 1) << which;
        EXPECT_EQ(qv::UrlOpener::LastUrl(), row.store ? kStorePage : "") << which;
        EXPECT_EQ(ToastCalls("makeText"), row.store ? 0 : 1) << which;
        qv::Destroy(rate->gameObject());
        Frames(1);
    }
}

TEST_F(RateTest, FiveStarsNeverAskAgain) {
    ::setenv("QUORVANE_STORE_HOST", "https://store.quorvane.example", 1);
    Rate* rate = MakePrompt(8);
    rate->OnStarClick(4);
    rate->OnRateClick();
    EXPECT_EQ(qv::UrlOpener::LastUrl(), kStorePage);
    // The key is deliberately not deleted here: the 1 stored by the first prompt is what keeps the
    // second one hidden at the same level.
    Rate* again = MakePrompt(8);
    EXPECT_FALSE(Offered(again));
}

TEST_F(RateTest, HighRatingWithoutAStoreHostOpensNothing) {
    Rate* rate = MakePrompt(8);
    rate->OnStarClick(4);
    rate->OnRateClick();
    EXPECT_EQ(qv::UrlOpener::OpenedCount(), 0);
    // The rating counts as given even when no page could be opened.
    EXPECT_EQ(qv::Prefs::GetInt(Rate::RATE_SHOWED_KEY, -1), 1);
}

TEST_F(RateTest, ToastGoesThroughTheUiThreadAndShowsACard) {
    tessivo::Utils::Toast("Thank for rating!");
    const auto calls = qv::JavaBridge::calls();
    // The hand-over to the activity's UI thread, then the toast made and shown.
    auto at = [&](const char* member) {
        // Gives the first position of a call, or -1 if it was not made. The three ASSERTs after it
        // therefore prove presence as well as order, and must pass before the result is used as an
        // index.
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].member == member) return int(i);
        return -1;
    };
    ASSERT_GE(at("runOnUiThread"), 0);
    ASSERT_GT(at("makeText"), at("runOnUiThread"));
    ASSERT_GT(at("show"), at("makeText"));
    const qv::JavaCall& make = calls[size_t(at("makeText"))];
    EXPECT_EQ(make.className, "android.widget.Toast");
    ASSERT_EQ(make.args.size(), 3u);
    EXPECT_EQ(make.args[0], qv::JavaValue(tessivo::Utils::activity));
    EXPECT_FALSE(tessivo::Utils::activity.isNull());
    EXPECT_EQ(make.args[1], qv::JavaValue(std::string("Thank for rating!")));
    // The last argument of makeText is the duration, and 0 is Android's LENGTH_SHORT.
    EXPECT_EQ(make.args[2], qv::JavaValue(int32_t(0)));

    ToastOverlay* overlay = ToastOverlay::Instance();
    EXPECT_EQ(overlay->message(), "Thank for rating!");
    // The card must still be up after 60 frames and be cleared by frame 130.
    Frames(60);
    EXPECT_EQ(overlay->message(), "Thank for rating!");
    Frames(70);
    EXPECT_EQ(overlay->message(), "");
}

TEST_F(RateTest, ActivityIsFetchedOnce) {
    tessivo::Utils::Toast("one");
    // Drops the calls of the first toast, which may fetch the activity, so the loop sees only
    // those of the second.
    qv::JavaBridge::ClearCalls();
    tessivo::Utils::Toast("two");
    for (const qv::JavaCall& c : qv::JavaBridge::calls())
        EXPECT_NE(c.member, "currentActivity");
    EXPECT_TRUE(tessivo::Utils::PluginReady);
}

}  // namespace
}  // namespace game
