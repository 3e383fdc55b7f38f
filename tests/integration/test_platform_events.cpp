// What a phone does to a running game, injected as the system's own events into the headless
// game mid-level: sent to the background and back, low memory, terminated; and fingers on the
// screen, of which only the first one plays.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/fake_ad_network.h"
#include "engine/storage/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A finger at `at` in screen pixels (origin bottom left), as SDL reports it: 0..1 across the
// window from the top left.
void Finger(Uint32 type, SDL_FingerID id, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / float(Screen::width());
    e.tfinger.y = 1.f - at.y / float(Screen::height());
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

Vec2 CentreOf(GameHarness& game, std::string_view name) {
    GameObject* go = game.Find(name);
    if (!go || !go->GetComponent<RectTransform>()) return {-1, -1};
    auto r = go->GetComponent<RectTransform>()->ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

int SavedCoins() {
    game::UserData data;
    std::string error;
    if (!RecordFromJson(data, Prefs::GetString("user.dat", ""), &error)) return -1;
    return data.coins;
}

struct Level {
    GameHarness& game;
    GameObject* player = nullptr;
    game::PlayerController* controller = nullptr;
    Vec3 position() const { return player->transform()->position(); }
};

// Boots and waits at the start screen of the first level.
Level AtTheStart(GameHarness& game) {
    Level level{game};
    EXPECT_TRUE(game.Boot());
    EXPECT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30));
    level.player = game.Find("PlayerController");
    if (level.player) level.controller = level.player->GetComponent<game::PlayerController>();
    EXPECT_NE(level.controller, nullptr);
    return level;
}

TEST(PlatformEvents, BackgroundStopsTheGameAndSavesResumeOffersTheAppOpenAdLowMemoryAndQuit) {
    auto ads = std::make_shared<FakeAdNetwork>();
    AdNetwork::SetCurrent(ads);
    GameHarness game;
    Level level = AtTheStart(game);
    ASSERT_TRUE(level.controller);
    ads->CompleteInit();
    ASSERT_TRUE(game.Tap("StartButton"));
    game.PointerDown(game.ScreenCentre());
    game.Seconds(0.5);
    ASSERT_TRUE(level.controller->enabled());
    // An app-open ad that loads mid-game is kept for the next time the app comes to the front.
    ads->CompleteLoad(AdFormat::AppOpen);
    game.Frames(1);
    ASSERT_EQ(ads->CountCalls("ShowAd", AdFormat::AppOpen), 0);

    // Coins earned in the very frame before the app goes: nothing has written them yet.
    game::Profile::Instance()->SetCoins(4321);
    const double time = Time::time();
    const long frames = Time::frameCount();
    const Vec3 at = level.position();
    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERBACKGROUND);
    game.Frames(1);
    EXPECT_TRUE(game.runner().platform().backgrounded());
    EXPECT_TRUE(AudioSystem::pausedByApp());
    EXPECT_EQ(SavedCoins(), 4321) << "the pause writes the save record at once";
    game.Seconds(3);
    EXPECT_EQ(Time::time(), time) << "no game time passes in the background";
    EXPECT_EQ(Time::frameCount(), frames);
    EXPECT_EQ(level.position(), at);
    EXPECT_FALSE(Input::PendingFeed().held)
        << "no finger comes back from the background still down";

    Push(SDL_APP_WILLENTERFOREGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
    game.Frames(2);
    EXPECT_FALSE(game.runner().platform().backgrounded());
    EXPECT_FALSE(AudioSystem::pausedByApp());
    EXPECT_EQ(ads->CountCalls("ShowAd", AdFormat::AppOpen), 1) << "resume offers the app-open ad";
    EXPECT_EQ(Time::timeScale(), 0) << "the game stands still behind the ad";
    ads->CompleteShow(AdFormat::AppOpen);
    game.Frames(2);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_GT(Time::time(), time);

    // Background and front again with no ad loaded: nothing to show, the game goes on.
    Push(SDL_APP_DIDENTERBACKGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
    game.Frames(2);
    EXPECT_EQ(ads->CountCalls("ShowAd", AdFormat::AppOpen), 1);
    EXPECT_EQ(Time::timeScale(), 1);

    // Low memory: the cached assets go; the level plays on and loads what it needs again.
    ASSERT_GT(Resources::cachedCount(), 0u);
    Push(SDL_APP_LOWMEMORY);
    game.Frames(1);
    EXPECT_LT(Resources::cachedCount(), 5u);
    const Vec3 before = level.position();
    game.PointerDown(game.ScreenCentre());
    game.Seconds(1);
    EXPECT_GT(level.position().z, before.z + 1) << "still running after low memory";
    EXPECT_FALSE(level.controller->GetPlayer()->Dead());

    // Terminating takes the quit path: the loop ends after the frame, the quit writes.
    Push(SDL_APP_TERMINATING);
    game.Frames(1);
    EXPECT_TRUE(Application::quitRequested());
    game.Quit();
    KeyValueStore store;
    store.Open(game.dataDir());
    game::UserData saved;
    ASSERT_TRUE(RecordFromJson(saved, store.GetString("user.dat", ""), nullptr));
    EXPECT_FALSE(saved.firstOpen) << "the quit wrote the record";
    store.Close();
}

TEST(PlatformEvents, TheFirstFingerPlaysASecondNeitherTapsNorSteersALiftOffScreenReleases) {
    GameHarness game;
    Level level = AtTheStart(game);
    ASSERT_TRUE(level.controller);
    game.Frames(10);
    const Vec2 start = CentreOf(game, "StartButton");
    const Vec2 empty{Screen::width() * 0.5f, Screen::height() * 0.45f};

    // A second finger taps the start button while the first rests elsewhere: nothing starts.
    Finger(SDL_FINGERDOWN, 1, empty);
    game.Frames(1);
    Finger(SDL_FINGERDOWN, 2, start);
    game.Frames(1);
    Finger(SDL_FINGERUP, 2, start);
    game.Frames(2);
    EXPECT_NE(game.Find("StartButton"), nullptr) << "a second finger does not tap";
    // The first lifts; the second's later moves and lift are still not the pointer.
    Finger(SDL_FINGERUP, 1, empty);
    game.Frames(1);
    Finger(SDL_FINGERMOTION, 2, start);
    Finger(SDL_FINGERUP, 2, start);
    game.Frames(2);
    EXPECT_NE(game.Find("StartButton"), nullptr);
    EXPECT_FALSE(level.controller->enabled());

    // The first finger taps it: the run starts.
    Finger(SDL_FINGERDOWN, 3, start);
    game.Frames(1);
    Finger(SDL_FINGERUP, 3, start);
    game.Frames(2);
    ASSERT_EQ(game.Find("StartButton"), nullptr);
    ASSERT_TRUE(level.controller->enabled());

    // The first finger holds and runs; a second one dragging across the screen does not steer.
    const Vec2 centre = game.ScreenCentre();
    Finger(SDL_FINGERDOWN, 4, centre);
    game.Seconds(0.5);
    const Vec3 held = level.position();
    Finger(SDL_FINGERDOWN, 5, centre);
    for (int i = 1; i <= 20; ++i) {
        Finger(SDL_FINGERMOTION, 5, centre + Vec2(10.f * float(i), 0));
        game.Frames(1);
    }
    Finger(SDL_FINGERUP, 5, centre + Vec2(200, 0));
    game.Frames(10);
    EXPECT_NEAR(level.position().x, held.x, 0.05) << "the second finger steered";
    EXPECT_GT(level.position().z, held.z + 1) << "its lift did not let go of the first";
    EXPECT_TRUE(Input::GetPointer());

    // The first finger drags off the right edge and lifts there: released, the run stops.
    for (int i = 1; i <= 10; ++i) {
        Finger(SDL_FINGERMOTION, 4, centre + Vec2(40.f * float(i), 0));
        game.Frames(1);
    }
    Finger(SDL_FINGERUP, 4, centre + Vec2(Screen::width() * 0.9f, 0));
    game.Frames(2);
    EXPECT_FALSE(Input::GetPointer()) << "a lift off the screen releases";
    const Vec3 stopped = level.position();
    game.Seconds(0.5);
    EXPECT_NEAR(level.position().z, stopped.z, 0.3) << "released: the character stops";
}

}  // namespace
}  // namespace qv::testing
