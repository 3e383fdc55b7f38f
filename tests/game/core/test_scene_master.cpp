/*
 * Drives the scene navigator and its cover panel frame by frame, then checks which scenes are
 * loaded and which parts of the cover are visible. Scene requests are given time to finish, so
 * those tests step frames between a request and its check, while showing the cover is checked at
 * once. The fade and the timed hiding are checked by stepping seconds to either side of the
 * expected moment. The banner strip is tested twice, first as plain arithmetic and then as a
 * laid-out rectangle on a resized screen.
 */
#include "engine/assets/resources.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui_types.h"
#include "game/core/loading_panel.h"
#include "game/core/loading_spinner.h"
#include "game/core/scene_master.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

class SceneMasterTest : public CoreTest {
protected:
    // The types are registered before the navigator is first asked for, because its cover is built
    // from a resource that holds them. Both pointers are asserted here, so the tests can use them
    // without checking again.
    void SetUp() override {
        CoreTest::SetUp();
        qv::RegisterUiTypes();
        qv::TypeRegistry::Add<LoadingPanel>();
        qv::TypeRegistry::Add<LoadingSpinner>();
        UseGameScenes();
        master = SceneMaster::Instance();
        ASSERT_NE(master, nullptr);
        panel = master->loadingPanel.Get();
        ASSERT_NE(panel, nullptr) << "the cover comes from the LoadingPanel resource";
    }
    void TearDown() override {
        // The screen size is static state that outlives the world, so a test that changes it would
        // otherwise affect the ones after it.
        qv::Screen::Set(540, 960, 160);
        CoreTest::TearDown();
    }
    bool CoverActive() const { return panel->gameObject()->activeSelf(); }
    bool LoadingShown() const { return panel->loadingObject->activeSelf(); }
    bool ShieldShown() const { return panel->shieldObject->activeSelf(); }
    float Alpha() const { return panel->CanvasGroup->alpha; }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }

    SceneMaster* master = nullptr;
    LoadingPanel* panel = nullptr;
};

TEST_F(SceneMasterTest, CoverIsMadeOncePersistentAndShowsNothingAtFirst) {
    EXPECT_EQ(LoadingPanel::Instance(), panel);
    EXPECT_EQ(panel->gameObject()->scene(), world->persistentScene());
    // This is an assert rather than an expect because the lines below dereference these
    // references.
    ASSERT_TRUE(panel->CanvasGroup && panel->loadingObject && panel->shieldObject &&
                panel->bannerShield);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ShieldShown());
    EXPECT_FALSE(panel->bannerShield->gameObject()->activeSelf());
}

TEST_F(SceneMasterTest, OpenCloseAndReload) {
    master->ReloadScene(SceneID::Gameplay);
    Frames(3);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Gameplay"});

    // Both requests are made before a frame passes, so this also checks that a second load can be
    // queued behind a pending one and that the order is kept.
    master->OpenScene(SceneID::Result);
    master->OpenScene(SceneID::Shop);
    Frames(4);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Gameplay", "Result", "Shop"}));
    EXPECT_EQ(qv::SceneManager::GetActiveScene()->name(), "Gameplay") << "additive keeps it";

    master->CloseScene(SceneID::Shop);
    master->CloseScene(SceneID::Daily);  // not loaded: nothing
    Frames(2);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Gameplay", "Result"}));

    // A reload replaces everything that is loaded, so Result goes too even though nobody closed
    // it.
    master->ReloadScene(SceneID::Gameplay);
    Frames(3);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Gameplay"});
    EXPECT_EQ(SceneMaster::Instance(), master) << "the navigator survives";
    EXPECT_EQ(LoadingPanel::Instance(), panel) << "so does the cover";
}

// A double tap on a screen button: in the same frame, a frame later, or once it is up. A second
// copy would stay on screen for good once the first is closed.
TEST_F(SceneMasterTest, AScreenOpenedTwiceIsOpenOnceAndClosesForGood) {
    master->ReloadScene(SceneID::Gameplay);
    Frames(3);
    // Each pass has to end with Gameplay alone, since the next pass starts from that state.
    for (int framesBetween : {0, 1, 4}) {
        master->OpenScene(SceneID::Shop);
        Frames(framesBetween);
        master->OpenScene(SceneID::Shop);
        Frames(4);
        EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Gameplay", "Shop"}))
            << framesBetween << " frames between the two opens";
        master->CloseScene(SceneID::Shop);
        Frames(2);
        EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Gameplay"})
            << framesBetween << " frames between the two opens";
    }
    // Closed and opened again in one frame: the closing copy does not block the new one.
    master->OpenScene(SceneID::Shop);
    Frames(4);
    master->CloseScene(SceneID::Shop);
    master->OpenScene(SceneID::Shop);
    Frames(4);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Gameplay", "Shop"}));
}

// Copies made behind the navigator's back (straight through the scene manager): closing takes
// every one of them, the first included.
TEST_F(SceneMasterTest, CloseTakesEveryCopyOfAScreen) {
    master->ReloadScene(SceneID::Gameplay);
    Frames(3);
    qv::SceneManager::LoadSceneAsync("Daily", qv::LoadSceneMode::Additive);
    qv::SceneManager::LoadSceneAsync("Daily", qv::LoadSceneMode::Additive);
    Frames(6);
    ASSERT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Gameplay", "Daily", "Daily"}));
    const qv::Scene* first = qv::SceneManager::GetSceneByName("Daily");
    master->CloseScene(SceneID::Daily);
    Frames(2);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Gameplay"});
    // The same two copies are now unloaded through the scene manager for contrast. One unload
    // there takes a single copy, so CloseScene has to do more than forward one call.
    qv::SceneManager::LoadSceneAsync("Daily", qv::LoadSceneMode::Additive);
    qv::SceneManager::LoadSceneAsync("Daily", qv::LoadSceneMode::Additive);
    Frames(6);
    // The pointer is kept only to compare addresses. It must not be dereferenced after the unload
    // below.
    first = qv::SceneManager::GetSceneByName("Daily");
    qv::SceneManager::UnloadSceneAsync("Daily");
    Frames(2);
    ASSERT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Gameplay", "Daily"}));
    EXPECT_NE(qv::SceneManager::GetSceneByName("Daily"), first)
        << "one unload removes the copy it marked, the first one";
}

// With the second argument true the cover shows the shield instead of the loading animation. The
// checks fall at 1.4 s and 1.6 s, on either side of the 1.5 s limit.
TEST_F(SceneMasterTest, ShieldCoverHidesItsChildrenAfterTheTimeButStaysUp) {
    master->ShowLoading(1.5f, true);
    EXPECT_TRUE(CoverActive());
    EXPECT_TRUE(ShieldShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Alpha(), 1);
    Seconds(1.4);
    EXPECT_TRUE(ShieldShown());
    Seconds(0.2);
    EXPECT_FALSE(ShieldShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(CoverActive()) << "only HideLoading takes the cover away";
}

// The fade has to be under way 0.1 s after HideLoading and finished by 0.3 s, when the object is
// also switched off. The 10 s limit keeps the timed hiding out of the way.
TEST_F(SceneMasterTest, LoadingCoverShowsTheAnimationAndFadesOut) {
    master->ShowLoading(10, false);
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(ShieldShown());
    Frames(1);
    master->HideLoading();
    Seconds(0.1);
    EXPECT_GT(Alpha(), 0.f);
    EXPECT_LT(Alpha(), 1.f);
    EXPECT_TRUE(CoverActive());
    Seconds(0.2);
    EXPECT_EQ(Alpha(), 0.f);
    EXPECT_FALSE(CoverActive());
}

TEST_F(SceneMasterTest, ShowingAgainStopsTheFade) {
    master->ShowLoading(10, false);
    master->HideLoading();
    // This leaves the fade partway, so the second ShowLoading has to both stop it and restore full
    // alpha.
    Seconds(0.1);
    master->ShowLoading(10, true);
    EXPECT_EQ(Alpha(), 1);
    // Half a second is longer than a whole fade takes, so one that was still running would have
    // reached zero by now.
    Seconds(0.5);
    EXPECT_EQ(Alpha(), 1) << "the old fade no longer runs";
    EXPECT_TRUE(CoverActive());
}

// Density is dpi / 160, and the width in dp is pixels / density. Up to 720 dp the strip is 50 dp
// high, above that 90 dp, and the result is scaled back to pixels. For 1080 px at 480 dpi that
// gives density 3, 360 dp and 50 * 3 = 150 px. For 1442 px at 320 dpi it gives 721 dp and 90 * 2 =
// 180 px.
TEST(BannerStrip, HeightFollowsTheScreenWidthInDp) {
    struct Case {
        int width;
        float dpi, pixels;
    };
    const Case cases[] = {
        {1080, 480, 150},  // density 3, 360 dp wide: a phone banner
        {1536, 160, 90},   // 1536 dp wide: a tablet banner
        {720, 160, 50},    // exactly 720 dp is still a phone
        {1442, 320, 180},  // 721 dp at density 2
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LoadingPanel::BannerHeightPixels(c.width, c.dpi), c.pixels)
            << c.width << " px at " << c.dpi << " dpi";
}

TEST_F(SceneMasterTest, BannerShieldCoversTheBannerInPixels) {
    // The size is set before the shield is shown, so the strip is measured for this screen.
    // Density 3 makes the expected height 150 px, as in the first case of the table above.
    qv::Screen::Set(1080, 1920, 480);
    master->ShowBannerShield();
    qv::RectTransform* strip = panel->bannerShield.Get();
    EXPECT_TRUE(strip->gameObject()->activeSelf());
    qv::Rect r = strip->ScreenRect();
    EXPECT_NEAR(r.height, 150, 0.5);
    EXPECT_NEAR(r.width, 1080, 0.5) << "full width as authored";
}

}  // namespace
}  // namespace game
