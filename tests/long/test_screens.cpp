// Every screen of the game drawn in a real window (an X server of its own, Xvfb) at the shapes
// players have: a 9:16 and a 9:21 phone and a 3:4 tablet. From the UI tree each must keep its
// controls and texts off the banner strip, keep its controls apart and its texts readable. One
// boot per screen; the window is resized for the other shapes. With QV_SCREENSHOT_DIR set the
// pictures are written there (scripts/screen-sheet joins them into docs/screenshots).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/core/scene_master.h"
#include "game/level/gameplay.h"
#include "game/run/finish/finish_line.h"
#include "game/run/result/result_scene.h"
#include "game/shop/shop_manager.h"
#include "game/ui/level_bar.h"
#include "game/ui/rate.h"
#include "game/ui/toast_overlay.h"
#include "tests/testing/game_harness.h"
#include "tests/testing/screen_audit.h"

namespace qv::testing {
namespace {

/// An X server for this process alone, gone with it.
class XServer {
public:
    bool Start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1400x24",
                     "-nolisten", "tcp", (char*)nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[16] = {};
        ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        if (n <= 0) return false;
        std::string display = ":" + std::string(buf, size_t(n));
        while (!display.empty() && (display.back() == '\n' || display.back() == ' '))
            display.pop_back();
        ::setenv("DISPLAY", display.c_str(), 1);
        return true;
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"9x16", 540, 960}, {"9x21", 540, 1260}, {"3x4", 720, 960}};

/// The real game in a window of an X server of its own, at the first shape, with a fresh data
/// folder that goes with it.
class WindowedGame {
public:
    ~WindowedGame() {
        game_.reset();
        std::error_code ec;
        if (!data_.empty()) std::filesystem::remove_all(data_, ec);
    }
    /// Boots into `level`; a failure says what went wrong.
    ::testing::AssertionResult Boot(const std::string& name, int level = 1) {
        if (!x_.Start())
            return ::testing::AssertionFailure() << "Xvfb does not start (package xvfb)";
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        data_ = std::filesystem::temp_directory_path() /
                ("qv_screens_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        LaunchOptions options;
        options.seed = 1;
        if (level > 1) options.level = level;
        game_.emplace(options, data_);
        if (!game_->BootWindowed(kShapes[0].width, kShapes[0].height))
            return ::testing::AssertionFailure() << "the game does not boot in a window";
        return ::testing::AssertionSuccess();
    }
    GameHarness& game() { return *game_; }

private:
    XServer x_;
    std::filesystem::path data_;
    std::optional<GameHarness> game_;
};

bool BannerShown() {
    GameObject* strip = GameObject::Find("DemoAdBanner");
    return strip && strip->activeInHierarchy();
}

game::Profile* Profile() {
    return game::Profile::Instance();
}

struct ScreenCase {
    const char* name;
    /// Level to boot into (the save's level).
    int level;
    /// From the start screen (banner up) to the screen to check; false when it never came.
    std::function<bool(GameHarness&)> reach;
    /// A run in progress is steered by holding anywhere: no control on the screen.
    bool running = false;
    /// Before each shape is checked (to raise again what goes away by itself).
    std::function<void(GameHarness&)> again = nullptr;
};

bool ToStart(GameHarness& game) {
    if (!game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 12)) return false;
    if (!game.RunUntil([&] { return Shown("StartButton"); }, 6)) return false;
    // The banner comes five seconds after the scene.
    return game.RunUntil(BannerShown, 8);
}

bool Run(GameHarness& game, double seconds) {
    if (!game.Tap("StartButton")) return false;
    Vec2 c = game.ScreenCentre();
    game.Drag(c, c + Vec2(40, 0), seconds * 0.5);
    game.Drag(c + Vec2(40, 0), c - Vec2(40, 0), seconds * 0.5);
    return true;
}

bool ToResult(GameHarness& game) {
    if (!game.Tap("StartButton")) return false;
    game.PointerDown(game.ScreenCentre());
    bool ended = game.RunUntil([] { return SceneLoaded("Result"); }, 90);
    game.PointerUp();
    if (!ended) ADD_FAILURE() << "the run never ended";
    return ended;
}

// A full-screen ad over the game waits for the player to close it (the game is paused under it).
void CloseAd(GameHarness& game) {
    if (Shown("DemoAdOverlay/Close")) game.Tap("DemoAdOverlay/Close");
}

// Steps until `reached` holds with no ad over the game, closing the ads that come.
bool PastTheAd(GameHarness& game, const std::function<bool()>& reached) {
    return game.RunUntil(
        [&] {
            CloseAd(game);
            return reached() && !Shown("DemoAdOverlay");
        },
        15);
}

bool ResultCloses(GameHarness& game) {
    bool closes = game.RunUntil(
        [&] {
            CloseAd(game);
            auto* r = FindObjectOfType<game::ResultScene>();
            return r && r->enable_close;
        },
        40);
    if (!closes) ADD_FAILURE() << "the result screen never let the player close it";
    return closes;
}

bool OpenShop(GameHarness& game, const char* tab) {
    game::SceneMaster::Instance()->OpenScene(game::SceneID::Shop);
    if (!game.RunUntil([] { return Shown("ShopCanvas"); }, 5)) return false;
    game.Frames(20);
    if (tab && !game.Tap(tab)) return false;
    game.Frames(40);
    return true;
}

const ScreenCase kScreens[] = {
    {"start", 1, [](GameHarness&) { return true; }},
    {"upgrades", 3,
     [](GameHarness& game) {
         Profile()->SetCoins(5000);
         game.Frames(30);
         return true;
     }},
    {"run", 2, [](GameHarness& game) { return Run(game, 1.0); }, true},
    {"gate_row", 1, [](GameHarness& game) { return Run(game, 2.2); }, true},
    {"boss", 1,
     [](GameHarness& game) {
         if (!game.Tap("StartButton")) return false;
         game.PointerDown(game.ScreenCentre());
         bool at = game.RunUntil([] { return game::FinishLine::Finished; }, 90);
         game.Seconds(1.2);
         game.PointerUp();
         return at;
     },
     true},
    {"result_win", 1,
     [](GameHarness& game) {
         if (!ToResult(game) || !ResultCloses(game)) return false;
         game.Seconds(3.2);
         return true;
     }},
    {"result_lose", 1,
     [](GameHarness& game) {
         if (!game.Tap("StartButton")) return false;
         game.Frames(30);
         // The run ends short of the finish, as a fall or a harmful gate ends it.
         game::SceneMaster::Instance()->OpenScene(game::SceneID::Result);
         if (!PastTheAd(game, [] { return Shown("ResultCanvas/LoseGroup"); })) return false;
         game.Seconds(1.5);
         return true;
     }},
    {"city", 1,
     [](GameHarness& game) {
         if (!ToResult(game) || !ResultCloses(game)) return false;
         game.Seconds(3.2);
         if (!game.Tap("QuitButton")) return false;
         if (!PastTheAd(game, [] { return game::GameManager::Instance()->IsInCity(); }))
             return false;
         return game.RunUntil(BannerShown, 8);
     }},
    {"shop_skins", 1,
     [](GameHarness& game) {
         Profile()->SetCoins(700);
         return OpenShop(game, nullptr);
     }},
    {"shop_hats", 1,
     [](GameHarness& game) {
         Profile()->SetCoins(700);
         return OpenShop(game, "ShopCanvas/Tabs/HatTab");
     }},
    {"shop_items", 12,
     [](GameHarness& game) {
         game::ShopManager::Instance()->SetItemShopUnlocked(true);
         Profile()->SetMoney(60);
         return OpenShop(game, "ShopCanvas/Tabs/ItemTab");
     }},
    {"tasks", 10,
     [](GameHarness& game) {
         game::SceneMaster::Instance()->OpenScene(game::SceneID::Daily);
         if (!game.RunUntil([] { return SceneLoaded("Daily"); }, 5)) return false;
         game.Frames(60);
         return true;
     }},
    {"settings", 1,
     [](GameHarness& game) {
         if (!game.Tap("SettingsButton")) return false;
         game.Frames(30);
         return Shown("SettingsPanel");
     }},
    {"rating", 8, [](GameHarness&) { return Shown("Canvas/RatePrompt/Content"); }},
    // Two stars: the prompt goes and a toast thanks the player over the start screen.
    {"rating_thanks", 8,
     [](GameHarness& game) {
         if (!game.Tap("Canvas/RatePrompt/Content/Card/Stars/Star1") ||
             !game.Tap("Canvas/RatePrompt/Content/Card/RateButton"))
             return false;
         game.Frames(2);
         auto* toast = FindObjectOfType<game::ToastOverlay>();
         return toast && toast->message() == game::Rate::kThanks;
     },
     false,
     // It stays two seconds; each shape gets a fresh one.
     [](GameHarness&) { game::ToastOverlay::Show(game::Rate::kThanks); }},
    {"ad_card", 3,
     [](GameHarness& game) {
         game::BaseAdsManager::INSTANCE()->ShowRewardAds(game::RewardType::Null, [] {});
         return game.RunUntil([] { return Shown("DemoAdOverlay"); }, 20);
     }},
};

class Screens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screens, NothingUnderTheBannerNothingOverlappingEveryTextReadable) {
    const ScreenCase& screen = GetParam();
    WindowedGame windowed;
    ASSERT_TRUE(windowed.Boot(screen.name, screen.level));
    GameHarness& game = windowed.game();
    {
        ASSERT_TRUE(ToStart(game)) << "the start screen never came up with its banner";
        ASSERT_TRUE(screen.reach(game)) << screen.name << " was not reached";
        const char* dir = std::getenv("QV_SCREENSHOT_DIR");
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            game.Resize(shape.width, shape.height);
            if (screen.again) screen.again(game);
            game.Frames(2);
            ASSERT_EQ(Screen::width(), shape.width);
            ASSERT_EQ(Screen::height(), shape.height);
            ScreenAudit audit = AuditScreen(BannerShown());
            if (!screen.running) {
                EXPECT_FALSE(audit.controls.empty()) << "no control leads on from " << screen.name;
            }
            std::printf("%s %s: %zu controls, %zu texts, %zu problems\n", screen.name, shape.name,
                        audit.controls.size(), audit.texts.size(), audit.problems.size());
            for (const std::string& problem : audit.problems)
                ADD_FAILURE() << problem;
            if (dir) {
                auto png = std::filesystem::path(dir) /
                           (std::string(screen.name) + "_" + shape.name + ".png");
                EXPECT_TRUE(game.Screenshot(png));
            }
        }
    }
}

// Rows of gates come at the camera and pass beside it: their numbers must fade before the
// window's edge (or the HUD's bar) cuts them, or a "+" cut in half reads as a "-". Checked every
// few frames of a steered run through the first rows, at each shape in turn.
TEST(WorldLabels, NoGateNumberIsDrawnCutWhileTheRowsPassTheCamera) {
    WindowedGame windowed;
    ASSERT_TRUE(windowed.Boot("passing_rows"));
    GameHarness& game = windowed.game();
    {
        ASSERT_TRUE(ToStart(game));
        ASSERT_TRUE(game.Tap("StartButton"));
        int checks = 0, labelsSeen = 0;
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            game.Resize(shape.width, shape.height);
            Vec2 finger = game.ScreenCentre();
            game.PointerDown(finger);
            // Two seconds a shape, swaying so the rows pass on either side.
            for (int step = 0; step < 24; ++step) {
                const Vec2 to = finger + Vec2((step / 6) % 2 == 0 ? 20.f : -20.f, 0);
                game.Drag(finger, to, 1.0 / 12);
                finger = to;
                ScreenAudit audit = AuditScreen(BannerShown());
                ++checks;
                labelsSeen += int(audit.labels.size());
                for (const std::string& problem : audit.problems)
                    if (problem.find("3D label") == 0) ADD_FAILURE() << problem;
            }
            game.PointerUp();
        }
        EXPECT_EQ(checks, 72);
        EXPECT_GT(labelsSeen, 100) << "the run showed hardly any gate numbers";
    }
}

// The level bar's current dot is the biggest; on the last place of the row (levels 5, 10, ...)
// it stands next to the sky icon and must keep a gap from it at every shape.
TEST(LevelBarLayout, TheCurrentDotKeepsClearOfTheSkyIconAtEveryPlaceOfTheRow) {
    WindowedGame windowed;
    ASSERT_TRUE(windowed.Boot("level_bar", 10));
    GameHarness& game = windowed.game();
    {
        ASSERT_TRUE(game.RunUntil([] { return Shown("Canvas/Hud/TopBar/LevelBar"); }, 12));
        auto* bar = FindObjectOfType<game::LevelBar>();
        ASSERT_NE(bar, nullptr);
        GameObject* sky = GameObject::Find("Canvas/Hud/TopBar/LevelBar/SkyBack");
        ASSERT_NE(sky, nullptr);
        for (const Shape& shape : kShapes) {
            game.Resize(shape.width, shape.height);
            game.Frames(2);
            for (int level = 6; level <= 10; ++level) {
                SCOPED_TRACE(std::string(shape.name) + " level " + std::to_string(level));
                bar->Init(level);
                const Rect icon = sky->GetComponent<RectTransform>()->ScreenRect();
                Transform* dots = bar->dotGroup->transform();
                for (int i = 0; i < dots->childCount(); ++i)
                    for (int look = 0; look < 3; ++look) {
                        GameObject* shown = dots->GetChild(i)->GetChild(look)->gameObject();
                        if (!shown->activeInHierarchy()) continue;
                        const Rect dot = shown->GetComponent<RectTransform>()->ScreenRect();
                        // Pixels between the dot's right edge and the icon's left edge.
                        EXPECT_GE(icon.x - dot.max().x, 3.f) << PathOf(shown);
                    }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Screens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv::testing
