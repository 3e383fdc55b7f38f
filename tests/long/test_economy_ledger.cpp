// An economy ledger: the game is played as a player plays it, ads granted, while the test keeps
// its own account of what the screens showed as paid or taken: the result screen's level total,
// multiplier and progress steps, the look claimed for a full bar; the city's build counts, the
// gems its buildings throw out and the bonus of a city unlocked; the task cards, the finished
// banners, the set bonus and their ads; the shop's free coins and prices. At each quiet point
// the save record must hold exactly that account: coins, money, skin progress, build grades, and
// the looks gained in the shop record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/bot/level_bot.h"
#include "game/city/build/build_reward.h"
#include "game/city/build/build_tile.h"
#include "game/city/build/pickup_absorption.h"
#include "game/city/next_level.h"
#include "game/core/date_time.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/level/gameplay.h"
#include "game/run/finish/finish_line.h"
#include "game/run/pickups/gem.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/result/result_scene.h"
#include "game/shop/screen/shop_scene.h"
#include "game/shop/shop_manager.h"
#include "game/tasks/screens/task_card.h"
#include "game/tasks/screens/task_finish.h"
#include "game/tasks/task_manager.h"
#include "tests/testing/city_play.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

constexpr const char* kMultiply = "ResultCanvas/EndGroup/MultiplyButton";
constexpr const char* kMoreProgress = "ResultCanvas/WinGroup/IncreaseBtn";
constexpr const char* kClaimLook = "ResultCanvas/WinGroup/ClaimGroup/ClaimButton";
constexpr const char* kClose = "ResultCanvas/EndGroup/QuitButton";

// A rewarded ad would show now: the player who taps sees it and is paid.
bool AdReady() {
    game::BaseAdsManager* ads = game::BaseAdsManager::INSTANCE();
    return ads && ads->RewardedAdsIsReady();
}

// The button at `path` shows, lit for its ad, and an ad is there to watch.
bool Lit(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    Button* b = g && g->activeInHierarchy() ? g->GetComponent<Button>() : nullptr;
    return b && b->interactable && AdReady();
}

// The first whole number in a label's text ("x 12" -> 12, "40/250" -> 40); -1 for none.
int NumberIn(const std::string& t) {
    size_t at = t.find_first_of("0123456789");
    return at == std::string::npos ? -1 : std::stoi(t.substr(at));
}

/// The path GameObject::Find takes to `g`, from its root.
std::string PathOf(const GameObject* g) {
    std::string path = g->name;
    for (Transform* t = g->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

int ShownNumber(const qv::Handle<qv::Text>& label) {
    return label ? NumberIn(label->text) : -1;
}

game::UserData Saved() {
    game::UserData d;
    EXPECT_TRUE(game::UserData::FromJson(Prefs::GetString(game::Profile::SAVE_NAME), d));
    return d;
}

bool SavedShopOwns(const std::string& id) {
    const auto s =
        nlohmann::json::parse(Prefs::GetString(game::ShopManager::SAVE_NAME, "{}"), nullptr, false);
    if (!s.is_object() || !s.contains("owned") || !s["owned"].is_array()) return false;
    return std::find(s["owned"].begin(), s["owned"].end(), id) != s["owned"].end();
}

/// What the screens showed as paid, kept as the record keeps it.
struct Account {
    long long coins = 0, money = 0;
    int progress = 0;  // whole percent
    std::map<std::string, int> grades;
    std::vector<std::string> looks;  // gained, to be found in the shop record

    static Account Of(const game::UserData& d) {
        Account a;
        a.coins = d.coins;
        a.money = d.money;
        a.progress = int(std::lround(d.skinProgress * 100));
        for (size_t i = 0; i < d.buildNameList.size() && i < d.buildGradeList.size(); ++i)
            a.grades[d.buildNameList[i]] = d.buildGradeList[i];
        return a;
    }

    /// How the saved record differs from this account; empty when it holds it exactly.
    std::string Against(const game::UserData& saved) const {
        const Account got = Of(saved);
        std::string out;
        auto differ = [&](const std::string& what, long long want, long long have) {
            if (want != have)
                out += what + " saved " + std::to_string(have) + ", the screens paid up to " +
                       std::to_string(want) + "; ";
        };
        differ("coins", coins, got.coins);
        differ("money", money, got.money);
        differ("skin progress %", progress, got.progress);
        std::map<std::string, int> all = grades;
        all.insert(got.grades.begin(), got.grades.end());
        for (const auto& [name, unused] : all) {
            auto want = grades.find(name), have = got.grades.find(name);
            differ("build grade of " + name, want == grades.end() ? 0 : want->second,
                   have == got.grades.end() ? 0 : have->second);
        }
        for (const std::string& id : looks)
            if (!SavedShopOwns(id)) out += id + " is not in the shop record; ";
        return out;
    }
};

// --- The result screen, level by level with the bot ---

struct LevelsCase {
    const char* name;
    int first;
    int startProgress;  // whole percent on the bar before the first level
};

void PrintTo(const LevelsCase& c, std::ostream* os) {
    *os << c.name;
}

class EconomyLedger : public ::testing::TestWithParam<LevelsCase> {};

// The level bot plays two levels while a watcher takes the result screen's rewards for ads:
// the multiplier on odd levels, more skin progress on even ones, and the look when the bar
// fills (the bot itself would decline it). From level 10 the tasks finished on the road pay
// what their banners show.
TEST_P(EconomyLedger, TheRecordHoldsWhatTheScreensShowedAsPaid) {
    const int first = GetParam().first, last = first + 1;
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
    profile->SetSkinProgress(float(GetParam().startProgress) / 100.f);
    if (first >= game::TaskManager::LEVEL_TASK) {
        // Today's set, dealt earlier: knock down a boss, pass growing tall gates, collect gems.
        profile->SetCurrentTask({9, 4, 1});
        profile->SetCurrentTaskIdx({0, 0, 0});
        for (int i = 0; i < 3; ++i)
            profile->SetTaskCount(0, i);
        profile->SetTaskSet(1);
        profile->SetLoginDay(game::DateTime::Today());
    }

    Account ledger = Account::Of(profile->data);
    int multipliedAds = 0, progressAds = 0, claims = 0, bossStages = 0;
    qv::Handle<game::ResultScene> screen;
    bool counted = false, totalCounted = false, progressTapped = false, multiplied = false;
    bool claimSeen = false, claimTapped = false;
    int claimsBefore = 0;
    int taskSetSeen = -1, finishedSeen = 0, tasksPaid = 0;
    bool bonusDue = false;
    int levelsChecked = 0, framesClosed = 0;
    std::string failure;
    auto check = [&](const std::string& when) {
        const std::string diff = ledger.Against(Saved());
        if (!diff.empty() && failure.empty()) failure = when + ": " + diff;
    };

    // A player cannot tap through a full-screen ad: the bot rests from an ad tap until the ad
    // has run and its reward has landed.
    long botRestsUntil = 0;
    auto rest = [&] { botRestsUntil = game.frame() + 60 * 11; };
    const bool ran = game.RunUntil(
        [&] {
            for (game::LevelBot* bot : qv::FindObjectsOfType<game::LevelBot>())
                bot->SetEnabled(game.frame() >= botRestsUntil);
            // From level 10, tasks finished while playing: each finished banner shows what the
            // task paid, and the set bonus the complete banner showed comes with the next set.
            game::TaskManager* tasks = game::TaskManager::Instance();
            game::TaskFinish* banner = FindObjectOfType<game::TaskFinish>();
            if (tasks && tasks->isInit && banner) {
                if (taskSetSeen < 0) taskSetSeen = profile->TaskSet();
                if (tasks->finishedTask > finishedSeen) {
                    const int paid = ShownNumber(banner->rewardValue);
                    (banner->rewardType != 0 ? ledger.money : ledger.coins) +=
                        (long long)paid * (tasks->finishedTask - finishedSeen);
                    tasksPaid += tasks->finishedTask - finishedSeen;
                    if (tasks->finishedTask > 2) bonusDue = true;
                }
                finishedSeen = tasks->finishedTask;
                if (profile->TaskSet() > taskSetSeen) {
                    if (bonusDue) ledger.money += ShownNumber(banner->completeValue);
                    bonusDue = false;
                    taskSetSeen = profile->TaskSet();
                }
            }
            auto screens = qv::FindObjectsOfType<game::ResultScene>();
            game::ResultScene* r = screens.empty() ? nullptr : screens.front();
            if (!r) {
                // The screen has closed: its payments are all in, and written by the frame
                // after.
                if (screen.Get() == nullptr && counted && ++framesClosed > 1) {
                    framesClosed = 0;
                    check("after level " + std::to_string(first + levelsChecked));
                    ++levelsChecked;
                    counted = totalCounted = progressTapped = multiplied = false;
                    claimSeen = claimTapped = false;
                    claimsBefore = claims;
                }
                return levelsChecked >= last - first + 1 || !failure.empty();
            }
            if (!game::FinishLine::Finished) return !failure.empty();  // the bot lost: replays
            screen = r;
            // A win that fills the bar offers its look: the bot, which would decline it, keeps
            // its finger off this screen from the start.
            if (!counted && ledger.progress + 15 >= 100) rest();
            const bool odd = (first + levelsChecked) % 2 == 1;
            // More progress for an ad on even levels, once the win's fill has offered it.
            if (!odd && counted && !progressTapped && Lit(kMoreProgress) &&
                game.Tap(kMoreProgress)) {
                progressTapped = true;
                rest();
                ledger.progress = std::min(ledger.progress + 20, 100);
                ++progressAds;
            }
            if (!counted && (r->final_step || Shown("ResultCanvas/WinGroup/ClaimGroup"))) {
                counted = true;
                ledger.progress = std::min(ledger.progress + 15, 100);
                if (ShownNumber(r->percentText) != ledger.progress && failure.empty())
                    failure = "the bar shows " + r->percentText->text + ", the ledger holds " +
                              std::to_string(ledger.progress) + "%";
            }
            // The level's coins as the end group shows them: gems of the run, bonus, boss. (A
            // full bar offers its look first; the end group comes after.)
            if (counted && !totalCounted && r->final_step && Shown("ResultCanvas/EndGroup")) {
                totalCounted = true;
                ledger.coins += ShownNumber(r->gemText);
                bossStages += ShownNumber(r->BossTxt) > 0;
            }
            // The multiplier for an ad on odd levels, as soon as an ad is there to watch.
            if (odd && totalCounted && !multiplied && r->final_step && Lit(kMultiply) &&
                game.Tap(kMultiply)) {
                multiplied = true;
                rest();
                const int k = ShownNumber(r->xGemText);
                ledger.coins += ShownNumber(r->gemText) * (k - 1);
                ++multipliedAds;
            }
            // A full bar: the look it shows is claimed for an ad, and the bar starts again.
            // The offer goes when the ad's reward has come (the bot, resting, declines nothing);
            // a tap the screen did not take is tried again.
            if (Shown("ResultCanvas/WinGroup/ClaimGroup")) {
                claimSeen = true;
                rest();
                if (game.frame() % 60 == 0 && Lit(kClaimLook) && game.Tap(kClaimLook))
                    claimTapped = true;
            } else if (claimSeen && claimTapped && claims == claimsBefore) {
                ledger.progress = 0;
                ledger.looks.push_back(r->unlock_id);
                ++claims;
            }
            // After an ad on the win group the watcher closes the screen itself, as the player
            // would: the bot has long given up waiting on it.
            if ((progressTapped || claimTapped) && game.frame() >= botRestsUntil &&
                r->enable_close && Shown(kClose))
                game.Tap(kClose);
            return !failure.empty();
        },
        600);
    EXPECT_TRUE(ran) << "levels checked " << levelsChecked << ", counted " << counted;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(levelsChecked, last - first + 1);
    EXPECT_GT(multipliedAds, 0) << "the multiplier ad was taken";
    EXPECT_GT(progressAds + claims, 0) << "the progress ad or the claim was taken";
    if (GetParam().startProgress + 15 >= 100) {
        EXPECT_EQ(claims, 1) << "the full bar's look";
    }
    if (first >= game::TaskManager::LEVEL_TASK) {
        EXPECT_GT(tasksPaid, 0) << "tasks finished on the road";
    }
    EXPECT_GT(bossStages, 0);
    game.Quit();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EconomyLedger,
    ::testing::Values(LevelsCase{"Levels1And2", 1, 0}, LevelsCase{"Levels3And4", 3, 0},
                      LevelsCase{"Levels5And6", 5, 0}, LevelsCase{"AFullBarsLookClaimed", 7, 85},
                      LevelsCase{"TasksOnTheRoadLevels10And11", 10, 0}),
    [](const ::testing::TestParamInfo<LevelsCase>& info) { return std::string(info.param.name); });

// --- The city ---

game::BuildTile* Tile(const std::string& name) {
    for (game::BuildTile* tile : FindObjectsOfType<game::BuildTile>(true))
        if (tile->buildName == name) return tile;
    return nullptr;
}

game::PlayerController* Walker() {
    return game::GameManager::Instance()->GetPlayerController();
}

/// Puts the player on the plot, as a walk there would end.
void StandOn(game::BuildTile* tile) {
    Walker()->transform()->SetPosition(tile->transform()->position() + Vec3(0, 0.2f, -1.0f));
}

// The grade a tile shows: its count while building, its target once the building stands.
int ShownGrade(game::BuildTile* tile) {
    if (tile->unlocked) return tile->GetConsumeNum();
    return tile->unlockNum ? NumberIn(tile->unlockNum->text) : -1;
}

// In the first city: coins paid into a coin plot until its building stands, the gems it throws
// out picked up, body size paid into the body plot, the ad plot paid by ads; the last of these
// completes the city, whose unlock bonus counts up into the coins.
TEST(EconomyLedgerCity, TheRecordHoldsWhatThePlotsTookAndTheCityPaid) {
    GameHarness game;
    ASSERT_TRUE(WinIntoTheCity(game));
    game::Profile* profile = game::Profile::Instance();
    // A player who has saved up and built most of the first city already.
    profile->SetCoins(1000);
    for (const char* done : {"Cafe", "Cinema", "TownHall"}) {
        game::BuildTile* tile = Tile(done);
        ASSERT_NE(tile, nullptr) << done;
        profile->AddBuildGrade(done, tile->GetConsumeNum());
        tile->UpdateBuild(false);
    }
    game::Player* body = game::GameManager::Instance()->GetPlayer();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->CalculateTall("+70", false)) << "a body grown on the road";
    game.Frames(2);
    Account ledger = Account::Of(profile->data);
    // Every gem the player walks over pays one coin, wherever it lies.
    int gemsCounted = game::Gem::Earned;
    auto check = [&](const char* when) {
        game.Frames(2);
        ledger.coins += game::Gem::Earned - gemsCounted;
        gemsCounted = game::Gem::Earned;
        EXPECT_EQ(ledger.Against(Saved()), "") << when;
    };
    auto quiet = [] { return FindObjectsOfType<game::PickupAbsorption>().empty(); };
    auto leave = [&] {
        Walker()->transform()->SetPosition(Walker()->transform()->position() + Vec3(0, 0, -12));
        game.Frames(10);
    };

    // Coins into the bakery, step by step, as its count shows them arriving.
    game::BuildTile* bakery = Tile("Bakery");
    ASSERT_NE(bakery, nullptr);
    int shown = ShownGrade(bakery);
    ASSERT_EQ(shown, 0);
    const int earnedBefore = game::Gem::Earned;
    StandOn(bakery);
    ASSERT_TRUE(game.RunUntil(
        [&] {
            const int now = ShownGrade(bakery);
            ledger.coins -= now - shown;
            ledger.grades["Bakery"] += now - shown;
            shown = now;
            return bakery->unlocked && quiet();
        },
        20));
    check("the bakery built");
    // Its gems land around the plot; the player walks over each one.
    game.Seconds(1.5 + 40 * 0.1 + 1.2);
    int thrown = 0;
    for (game::BuildReward* gem :
         bakery->gameObject()->GetComponentsInChildren<game::BuildReward>()) {
        ++thrown;
        Walker()->transform()->SetPosition(gem->transform()->position() + Vec3(0, 0.1f, 0));
        game.Frames(3);
    }
    EXPECT_GE(thrown, 20);
    EXPECT_GT(game::Gem::Earned - earnedBefore, 0) << "gems picked up";
    check("the bakery's gems picked up");

    // Body size into the library: the count shows what arrived; coins are not touched.
    leave();
    game::BuildTile* library = Tile("Library");
    ASSERT_NE(library, nullptr);
    shown = ShownGrade(library);
    StandOn(library);
    ASSERT_TRUE(game.RunUntil(
        [&] {
            const int now = ShownGrade(library);
            ledger.grades["Library"] += now - shown;
            shown = now;
            return library->unlocked && quiet();
        },
        20));
    check("the library built from the body");

    // The market is paid by ads: each ad watched is one grade; the last completes the city.
    leave();
    game::BuildTile* market = Tile("Market");
    ASSERT_NE(market, nullptr);
    auto tapClaim = [&] { TapInTheWorld(game, market->claimTran.Get()); };
    int ads = 0;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            const int grade = profile->GetBuildGrade("Market");
            if (grade > ads) {
                ledger.grades["Market"] += grade - ads;  // one grade for each ad's reward
                ads = grade;
            }
            if (market->unlocked) return true;
            if (game.frame() % 120 == 0 && AdReady()) {
                StandOn(market);
                game.Frames(30);
                tapClaim();
            }
            return false;
        },
        200));
    EXPECT_EQ(ads, 3);

    // The city is complete: its tour ends with the bonus counting up beside the next-level
    // button, which comes back when the count is done.
    auto* next = FindObjectOfType<game::NextLevel>();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return next->countScroll; }, 30)) << "the unlock tour";
    ASSERT_TRUE(game.RunUntil([&] { return !next->countScroll; }, 30));
    ledger.coins += ShownNumber(next->BonusText);
    EXPECT_EQ(ShownNumber(next->BonusText), next->BonusCount);
    check("the city's bonus counted up");
    game.Quit();
}

// --- The task screens ---

// At level 10 the player opens the task list, finishes each task of the set for an ad, takes
// the finished banner's ad once, then the set banner's ad; the set bonus arrives with the next
// set.
TEST(EconomyLedgerTasks, TheRecordHoldsWhatTheCardsAndBannersShowed) {
    LaunchOptions options;
    options.level = 10;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    game.Frames(10);
    game::Profile* profile = game::Profile::Instance();
    game::TaskManager* tasks = game::TaskManager::Instance();
    ASSERT_TRUE(tasks->isInit);
    const int set = profile->data.taskSet;
    Account ledger = Account::Of(profile->data);
    auto balance = [&](int rewardType) -> long long {
        return rewardType != 0 ? profile->Money() : profile->Coins();
    };
    auto credit = [&](int rewardType, int amount) {
        (rewardType != 0 ? ledger.money : ledger.coins) += amount;
    };
    auto check = [&](const std::string& when) {
        game.Frames(2);
        EXPECT_EQ(ledger.Against(Saved()), "") << when;
    };
    // Taps `button` now and then until `rewarded` holds (the demo network may still be filling
    // an ad; a headless run watches it to the end).
    auto watchAd = [&](const std::function<std::string()>& button,
                       const std::function<bool()>& rewarded) {
        return game.RunUntil(
            [&] {
                if (rewarded()) return true;
                if (game.frame() % 120 == 0 && AdReady()) game.Tap(button());
                return false;
            },
            60);
    };

    ASSERT_TRUE(game.Tap("Canvas/TaskButton"));
    ASSERT_TRUE(game.RunUntil([] { return SceneLoaded("Daily"); }, 5));
    game.Frames(2);
    auto* banner = FindObjectOfType<game::TaskFinish>();
    ASSERT_NE(banner, nullptr);
    for (int i = 0; i < 3; ++i) {
        const std::string path = "DailyCanvas/Panel/Task" + std::to_string(i);
        GameObject* g = game.Find(path);
        ASSERT_NE(g, nullptr) << path;
        auto* card = g->GetComponent<game::Task>();
        const int kind = card->taskInfo.rewardType;
        const int reward = ShownNumber(card->rewardCount);
        ASSERT_GT(reward, 0) << card->rewardCount->text;
        ASSERT_TRUE(watchAd([&] { return path + "/AdBtn"; },
                            [&] { return Shown(path + "/Reward/RewardTick"); }))
            << path;
        credit(kind, reward);
        EXPECT_EQ(ShownNumber(banner->rewardValue), reward) << "the banner shows the card's";
        if (i == 0) {
            // The banner's ad: the reward once more, to the total its ad label shows.
            const int total = ShownNumber(banner->adValue);
            const long long before = balance(kind);
            ASSERT_TRUE(watchAd([&] { return PathOf(banner->adBtn->gameObject()); },
                                [&] { return balance(kind) >= before + total - reward; }));
            credit(kind, total - reward);
        }
        if (i < 2) check("task " + std::to_string(i) + " paid");
    }
    // The set banner comes down with its bonus; its ad pays it once more, and the bonus itself
    // comes with the next set.
    const float restY = banner->finishStartY;
    ASSERT_TRUE(
        game.RunUntil([&] { return banner->completeGroup->anchoredPosition.y < restY - 300; }, 10));
    const int setBonus = ShownNumber(banner->completeValue);
    const int setTotal = ShownNumber(banner->adCompleteValue);
    EXPECT_EQ(setBonus, set + 4);
    const long long before = profile->Money();
    ASSERT_TRUE(watchAd([&] { return PathOf(banner->adCompleteBtn->gameObject()); },
                        [&] { return profile->Money() >= before + setTotal; }));
    ledger.money += setTotal - setBonus;
    ledger.money += setBonus;
    check("the next set dealt");
    game.Quit();
}

// --- The shop ---

// The shop's free coins for an ad, as its label shows them, then a skin bought at its shown
// price and an ad-only skin for its ad.
TEST(EconomyLedgerShop, TheRecordHoldsTheFreeCoinsAndThePricesShown) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    game.Frames(10);
    game::Profile* profile = game::Profile::Instance();
    game::ShopManager* shop = game::ShopManager::Instance();
    Account ledger = Account::Of(profile->data);
    auto check = [&](const std::string& when) {
        game.Frames(2);
        EXPECT_EQ(ledger.Against(Saved()), "") << when;
    };
    ASSERT_TRUE(game.Tap("ShopButton"));
    ASSERT_TRUE(game.RunUntil([] { return FindObjectOfType<game::ShopScene>() != nullptr; }, 5));
    game.Frames(3);

    auto label = [](const std::string& path) {
        GameObject* g = GameObject::Find(path);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        return t ? NumberIn(t->text) : -1;
    };
    for (int grant = 1; grant <= 2; ++grant) {
        const int shown = label("ShopCanvas/FreeCoins/Amount");
        ASSERT_GT(shown, 0);
        const long long before = profile->Coins();
        ASSERT_TRUE(game.RunUntil(
            [&] {
                if (profile->Coins() != before) return true;
                if (game.frame() % 120 == 0 && AdReady())
                    game.Tap("ShopCanvas/FreeCoins/GetCoinButton");
                return false;
            },
            60));
        ledger.coins += shown;
        check("free coins " + std::to_string(grant));
    }

    const std::string slot1 = "ShopCanvas/Panel/SkinGroup/Slot1";
    const int price = label(slot1 + "/CoinGroup/CoinTxt");
    ASSERT_GT(price, 0);
    ASSERT_LE(price, ledger.coins);
    ASSERT_TRUE(game.Tap(slot1));
    ledger.coins -= price;
    ledger.looks.push_back("skin1");
    check("skin1 bought");

    const std::string slot8 = "ShopCanvas/Panel/SkinGroup/Slot8";
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (shop->Owned("skin8")) return true;
            if (game.frame() % 120 == 0 && AdReady()) game.Tap(slot8);
            return false;
        },
        60));
    ledger.looks.push_back("skin8");
    check("skin8 for its ad");
    game.Quit();
}

}  // namespace
}  // namespace qv::testing
