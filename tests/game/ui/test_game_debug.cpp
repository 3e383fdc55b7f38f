/*
 * Exercises the debug overlay: its level and coin buttons, the setting that shows them, and the
 * frame-time readout. The button tests call the handlers directly and then look at the profile,
 * the city flag and the scene that comes back. A reload is requested at once but carried out as
 * frames pass, so Reloaded steps the world before it looks. The readout tests set the frame time
 * or the screen size themselves and inspect the quads waiting to be drawn.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "engine/assets/scene_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/ui/game_debug.h"
#include "tests/game/ui/menu_fixture.h"

namespace game {
namespace {

class GameDebugTest : public testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Scene loads build a marker root instead of the real game scene.
        qv::SceneManager::SetBuildList({"Main", "Gameplay"});
        // The builder captures this fixture, so TearDown has to remove it before the fixture is
        // gone. It counts loads and adds one named root, which is enough to tell that a scene was
        // built.
        qv::SceneManager::SetSceneBuilder([this](qv::Scene& scene) {
            ++loads;
            scene.AddRoot(std::make_unique<qv::GameObject>(scene.name() + "Root"));
            return true;
        });
    }
    void TearDown() override {
        qv::SceneManager::SetSceneBuilder(nullptr);
        qv::SceneManager::SetBuildList({});
        // The readout test changes the screen size, so it is put back here for the tests that
        // follow.
        qv::Screen::Set(540, 960, 96);
        MenuTest::TearDown();
    }
    // The overlay with its three buttons, woken on an active object.
    GameDebug* MakeOverlay() {
        // The root stays inactive until the three buttons are assigned. Waking it earlier would
        // run the overlay's start-up code with empty button fields.
        qv::GameObject* root = qv::GameObject::Create("GameDebug");
        root->SetActive(false);
        auto* debug = root->AddComponent<GameDebug>();
        auto button = [&](const char* name) {
            return qv::GameObject::Create(name, root->transform())->AddComponent<qv::Button>();
        };
        debug->lastLevelButton = button("LastLevel");
        debug->nextLevelButton = button("NextLevel");
        debug->AddCoinButton = button("AddCoins");
        root->SetActive(true);
        return debug;
    }
    // Steps until the pending reload is done; true when the game scene came back.
    bool Reloaded() {
        Frames(2);
        qv::Scene* active = qv::SceneManager::GetActiveScene();
        // The load count is needed as well as the name, since an active scene called Gameplay
        // would not prove that a load took place.
        return loads > 0 && active && active->name() == "Gameplay";
    }
    int loads = 0;
};

// The profile is at level 1, where going back would give 0. The level stays at 1, but the button
// still leaves the city and reloads the scene.
TEST_F(GameDebugTest, LastLevelStopsAtOneButStillReloads) {
    GameDebug* debug = MakeOverlay();
    GameManager::Instance()->SetInCity(true);
    Profile::Instance()->needSave = false;
    debug->OnLastLevel();
    EXPECT_EQ(Profile::Instance()->Level(), 1);
    EXPECT_FALSE(GameManager::Instance()->IsInCity());
    EXPECT_TRUE(Reloaded());
}

TEST_F(GameDebugTest, LastLevelGoesBackOneAndSaves) {
    Profile::Instance()->SetLevel(5);
    // Cleared after SetLevel, so a true value below comes from what runs after this line.
    Profile::Instance()->needSave = false;
    MakeOverlay()->OnLastLevel();
    EXPECT_EQ(Profile::Instance()->Level(), 4);
    EXPECT_TRUE(Profile::Instance()->needSave);
    EXPECT_TRUE(Reloaded());
}

// The ten calls come with no frame between them, so each must raise the level although the reload
// asked for before it is still pending: 1 + 10 = 11.
TEST_F(GameDebugTest, TenNextLevelsFromTheFirst) {
    GameDebug* debug = MakeOverlay();
    GameManager::Instance()->SetInCity(true);
    for (int i = 0; i < 10; ++i)
        debug->OnNextLevel();
    EXPECT_EQ(Profile::Instance()->Level(), 11);
    EXPECT_TRUE(Profile::Instance()->needSave);
    EXPECT_FALSE(GameManager::Instance()->IsInCity());
    EXPECT_TRUE(Reloaded());
}

TEST_F(GameDebugTest, TenNextLevelsBringBackTheGameSceneWithItsTaskButton) {
    // The real game scene this time: from level 11 on it shows the daily-task button.
    ASSERT_TRUE(qv::InstallSceneLoader());
    GameDebug* debug = MakeOverlay();
    for (int i = 0; i < 10; ++i)
        debug->OnNextLevel();
    ASSERT_EQ(Profile::Instance()->Level(), 11);
    Frames(3);
    qv::Scene* active = qv::SceneManager::GetActiveScene();
    ASSERT_TRUE(active && active->name() == "Gameplay");
    qv::GameObject* tasks = qv::GameObject::Find("Canvas/TaskButton");
    ASSERT_NE(tasks, nullptr);
    EXPECT_TRUE(tasks->activeInHierarchy());
}

TEST_F(GameDebugTest, AddCoinsPostsCoinsThenMoney) {
    Profile::Instance()->SetCoins(20);
    Profile::Instance()->SetMoney(7);
    // One handler listens to both events and adds a letter for each, so "cm" proves the order and
    // also that each event came once.
    std::string order;
    for (GameEvent e : {GameEvent::OnCoinChange, GameEvent::OnMoneyChange})
        EventManager::Instance()->AddListener(
            e, OnEvent::Bind(this, "d", [&](GameEvent got, qv::Component*, const EventParam&) {
                order += got == GameEvent::OnCoinChange ? 'c' : 'm';
            }));
    MakeOverlay()->OnAddCoins();
    EXPECT_EQ(Profile::Instance()->Coins(), 520);
    EXPECT_EQ(Profile::Instance()->Money(), 507);
    EXPECT_EQ(order, "cm");
}

TEST_F(GameDebugTest, ButtonsShowOnlyWithTheOverlaySetting) {
    const std::pair<const char*, bool> rows[] = {
        {"", false}, {"0", false}, {"no", false}, {"1", true}, {"true", true}};
    for (auto [setting, shown] : rows) {
        if (*setting)
            ::setenv("QUORVANE_DEBUG_OVERLAY", setting, 1);
        else
            ::unsetenv("QUORVANE_DEBUG_OVERLAY");
        // The overlay is made after the variable is set, because it takes the setting when it
        // wakes. The empty string in the table stands for a variable that is not set at all.
        GameDebug* debug = MakeOverlay();
        for (auto* b : {debug->lastLevelButton.Get(), debug->nextLevelButton.Get(),
                        debug->AddCoinButton.Get()})
            EXPECT_EQ(b->gameObject()->activeSelf(), shown) << setting;
        EXPECT_EQ(debug->debug, shown) << setting;
        // The overlay is destroyed and a frame passes, so the next row starts without it.
        qv::Destroy(debug->gameObject());
        Frames(1);
    }
}

TEST_F(GameDebugTest, FrameTimeIsSmoothedInRealTime) {
    GameDebug* debug = MakeOverlay();
    EXPECT_FLOAT_EQ(debug->deltaTime, 0.f);
    qv::Time::SetTimeScale(0);
    Frames(1);
    // A tenth of the way from 0 towards the 1/60 s frame, though game time stands still.
    EXPECT_NEAR(debug->deltaTime, 0.1f / 60.f, 1e-6f);
    // Each frame closes a tenth of the remaining gap. After 201 frames 0.9 to the power of 201 is
    // left of it, far below the tolerance.
    Frames(200);
    EXPECT_NEAR(debug->deltaTime, 1.f / 60.f, 1e-5f);
    qv::Time::SetTimeScale(1);
}

TEST_F(GameDebugTest, ReadoutText) {
    EXPECT_EQ(GameDebug::FrameTimeText(1.f / 60.f), "16.7 ms (60 fps)");
    EXPECT_EQ(GameDebug::FrameTimeText(0.0333f), "33.3 ms (30 fps)");
    // A frame time of zero has to give 0 fps and not a division by zero.
    EXPECT_EQ(GameDebug::FrameTimeText(0.f), "0.0 ms (0 fps)");
}

TEST_F(GameDebugTest, ReadoutSitsOnTheTopEdgeAtAFiftiethOfTheHeight) {
    // The result is cut to a whole number, not rounded: 1920 / 50 = 38.4 gives 38, and 49 / 50 =
    // 0.98 gives 0.
    const std::pair<int, int> sizes[] = {{1920, 38}, {960, 19}, {49, 0}};
    for (auto [height, size] : sizes)
        EXPECT_EQ(GameDebug::LabelFontSize(height), size) << height;

    qv::Screen::Set(1080, 1920, 96);
    GameDebug* debug = MakeOverlay();
    debug->deltaTime = 1.f / 60.f;
    // Drops quads left from earlier drawing, so what is pending afterwards comes from LateUpdate.
    qv::Gui::Flush();
    debug->LateUpdate();
    EXPECT_TRUE(qv::Gui::Pending().empty()) << "drawn while debug is off";

    debug->debug = true;
    debug->LateUpdate();
    const auto& quads = qv::Gui::Pending();
    ASSERT_FALSE(quads.empty());
    for (const auto& q : quads) {
        EXPECT_EQ(q.color, qv::Color(0, 0, 0.5f, 1));
        for (const auto& corner : q.corners) {
            // Window pixels from the bottom left: the band is the top 38 rows, left aligned.
            EXPECT_GE(corner.y, 1920.f - 38.f - 1.f);
            EXPECT_LE(corner.y, 1920.f + 1.f);
            // 540 is half the width of 1080, so text that was centred or right aligned would fail
            // here.
            EXPECT_LT(corner.x, 540.f);
        }
    }
    qv::Gui::Flush();
}

}  // namespace
}  // namespace game
