// An economy ledger: the level bot plays levels on the real game while a watcher takes the
// result screen's rewards for ads (the multiplier on odd levels, more skin progress on even
// ones) and keeps its own account of what the screens showed as paid: the level's total of
// gems, bonus and boss coins, the multiplier shown when tapped, the progress steps. Level by
// level, the save record must hold exactly that account: coins, money, skin progress and build
// grades. Levels below the task level, where nothing else pays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/bot/level_bot.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/run/finish/finish_line.h"
#include "game/run/result/result_scene.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

constexpr const char* kMultiply = "ResultCanvas/EndGroup/MultiplyButton";
constexpr const char* kMoreProgress = "ResultCanvas/WinGroup/IncreaseBtn";
constexpr const char* kClose = "ResultCanvas/EndGroup/QuitButton";

// A rewarded ad would show now: the player who taps sees it and is paid.
bool AdReady() {
    game::BaseAdsManager* ads = game::BaseAdsManager::INSTANCE();
    return ads && ads->RewardedAdsIsReady();
}

int ShownNumber(const qv::Handle<qv::Text>& label) {
    const std::string& t = label ? label->text : std::string();
    size_t at = t.find_first_of("0123456789");
    return at == std::string::npos ? -1 : std::stoi(t.substr(at));
}

game::UserData Saved() {
    game::UserData d;
    EXPECT_TRUE(game::UserData::FromJson(Prefs::GetString(game::Profile::SAVE_NAME), d));
    return d;
}

struct Ledger {
    int coins = 0, money = 0;
    int progress = 0;  // whole percent
    std::vector<int> grades;
    // Kinds of reward taken.
    int multiplied = 0, progressAds = 0, bonusStages = 0, bossStages = 0;
};

class EconomyLedger : public ::testing::TestWithParam<int> {};

TEST_P(EconomyLedger, TheRecordHoldsWhatTheScreensShowedAsPaid) {
    const int first = GetParam(), last = first + 1;
    LaunchOptions options;
    options.autoplay = true;
    options.levelFrom = first;
    options.levelTo = last;
    options.frames =
        60 * 60 * 60;  // a frame budget keeps the bot from quitting after the last level
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    game::Profile* profile = game::Profile::Instance();
    ASSERT_NE(profile, nullptr);

    Ledger ledger;
    ledger.coins = profile->Coins();
    ledger.money = profile->Money();
    ledger.grades = profile->data.buildGradeList;
    qv::Handle<game::ResultScene> screen;
    bool counted = false, progressTapped = false, declined = false, multiplied = false;
    int levelsChecked = 0, framesClosed = 0;
    std::string failure;
    auto check = [&](const char* when) {
        const game::UserData saved = Saved();
        auto mismatch = [&](const char* what, long long want, long long got) {
            if (want != got && failure.empty())
                failure = std::string(when) + ": " + what + " saved " + std::to_string(got) +
                          ", the screens paid up to " + std::to_string(want);
        };
        mismatch("coins", ledger.coins, saved.coins);
        mismatch("money", ledger.money, saved.money);
        mismatch("skin progress %", ledger.progress, std::lround(saved.skinProgress * 100));
        mismatch("build grades", ledger.grades.size(), saved.buildGradeList.size());
    };

    // A player cannot tap through a full-screen ad: the bot rests from an ad tap until the ad
    // has run and its reward has landed.
    long botRestsUntil = 0;
    auto rest = [&] { botRestsUntil = game.frame() + 60 * 11; };
    const bool ran = game.RunUntil(
        [&] {
            for (game::LevelBot* bot : qv::FindObjectsOfType<game::LevelBot>())
                bot->SetEnabled(game.frame() >= botRestsUntil);
            auto screens = qv::FindObjectsOfType<game::ResultScene>();
            game::ResultScene* r = screens.empty() ? nullptr : screens.front();
            if (!r) {
                // The screen has closed: its payments are all in, and written by the frame
                // after.
                if (screen.Get() == nullptr && counted && ++framesClosed > 1) {
                    framesClosed = 0;
                    check(("after level " + std::to_string(first + levelsChecked)).c_str());
                    ++levelsChecked;
                    counted = progressTapped = declined = multiplied = false;
                }
                return levelsChecked >= last - first + 1 || !failure.empty();
            }
            if (!game::FinishLine::Finished) return !failure.empty();  // the bot lost: replays
            screen = r;
            const bool odd = (first + levelsChecked) % 2 == 1;
            // More progress for an ad on even levels, once the win's fill has offered it.
            if (!odd && counted && !progressTapped && Shown(kMoreProgress) && AdReady() &&
                game.Tap(kMoreProgress)) {
                progressTapped = true;
                rest();
                ledger.progress = std::min(ledger.progress + 20, 100);
                ++ledger.progressAds;
            }
            if (!counted && r->final_step && Shown("ResultCanvas/EndGroup")) {
                counted = true;
                // The level's coins as the end group shows them: gems of the run, bonus, boss.
                ledger.coins += ShownNumber(r->gemText);
                ledger.bonusStages += ShownNumber(r->BonusTxt) > 0;
                ledger.bossStages += ShownNumber(r->BossTxt) > 0;
                ledger.progress = std::min(ledger.progress + 15, 100);
                if (ShownNumber(r->percentText) != ledger.progress && failure.empty())
                    failure = "the bar shows " + r->percentText->text + ", the ledger holds " +
                              std::to_string(ledger.progress) + "%";
            }
            // The multiplier for an ad on odd levels, as soon as an ad is there to watch.
            if (odd && counted && !multiplied && r->final_step && AdReady() &&
                game.Tap(kMultiply)) {
                multiplied = true;
                rest();
                const int k = ShownNumber(r->xGemText);
                ledger.coins += ShownNumber(r->gemText) * (k - 1);
                ++ledger.multiplied;
            }
            // After the progress ad the watcher closes the screen itself, as the player would:
            // the bot has long given up waiting on it.
            if (progressTapped && game.frame() >= botRestsUntil && r->enable_close && Shown(kClose))
                game.Tap(kClose);
            if (!declined && Shown("ResultCanvas/WinGroup/ClaimGroup")) {
                // The bot declines a full bar's look: the next one starts from nothing.
                declined = true;
                ledger.progress = 0;
            }
            return !failure.empty();
        },
        600);
    EXPECT_TRUE(ran) << "levels checked " << levelsChecked << ", counted " << counted;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(levelsChecked, last - first + 1);
    EXPECT_GT(ledger.multiplied, 0) << "the multiplier ad was taken";
    EXPECT_GT(ledger.progressAds, 0) << "the progress ad was taken";
    EXPECT_GT(ledger.bossStages, 0);
    game.Quit();
}

INSTANTIATE_TEST_SUITE_P(Levels, EconomyLedger, ::testing::Values(1, 3, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Levels" + std::to_string(info.param) + "And" +
                                    std::to_string(info.param + 1);
                         });

}  // namespace
}  // namespace qv::testing
