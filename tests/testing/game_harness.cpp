/*
 * Plays the app in this process by stepping it in fixed 1/60 s frames and feeding pointer states
 * between them. Boot or BootWindowed comes first, because Frames uses the runner that Boot
 * creates. Waits, presses and drags all go through Frames, which counts the frame and pumps the
 * window if there is one; Screenshot alone has its own loop, as it must swap buffers between
 * steps. WinIntoTheCity strings these calls into a whole level, giving up at the first wait or tap
 * that fails.
 */
#include "tests/testing/game_harness.h"

#include <unistd.h>
#include <atomic>

#include "engine/app/window.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/game_hooks.h"
#include "game/level/gameplay.h"
#include "game/run/result/result_scene.h"

namespace qv::testing {
namespace {
// The process id keeps test programs running side by side apart, and the counter keeps harnesses
// within one program apart. Ids get reused, so a leftover folder of the same name is emptied
// first.
std::filesystem::path MakeTempDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("quorvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

// Headless mode and the data folder override whatever the caller put in the options; a seed is
// filled in only when none was given.
GameHarness::GameHarness(LaunchOptions options, std::filesystem::path dataDir)
    : options_(std::move(options)) {
    if (dataDir.empty()) {
        dataDir_ = MakeTempDir();
        ownsDataDir_ = true;
    } else {
        // A folder passed in is not owned, so it outlives the harness and a later one can continue
        // from it.
        dataDir_ = std::move(dataDir);
    }
    options_.headless = true;
    options_.dataDir = dataDir_.string();
    if (!options_.seed) options_.seed = 1;
}

// The app shuts down before its folder is removed. The error_code overload keeps a failed removal
// from throwing out of the destructor.
GameHarness::~GameHarness() {
    Quit();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool GameHarness::Boot() {
    runner_ = std::make_unique<AppRunner>(options_, game::Hooks());
    return runner_->Boot();
}

bool GameHarness::BootWindowed(int width, int height) {
    // Set before Boot, which hands the options to the runner as it is built.
    options_.headless = false;
    options_.width = width;
    options_.height = height;
    if (!Boot()) return false;
    // Opened after the boot, as the windowed game does; the first pump reports its size.
    window_ = std::make_unique<Window>();
    if (!window_->Open("Quorvane", width, height)) return false;
    PumpWindow();
    // Frames step without drawing (as fast as headless ones); Screenshot draws its frame.
    window_->SetCurrent(false);
    return true;
}

void GameHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        runner_->Step(1.0 / 60.0);
        ++frame_;
        if (window_) PumpWindow();
    }
}

// Pumping may overwrite the pending input with the real pointer, so the feed is saved before and
// put back after.
void GameHarness::PumpWindow() {
    // The test is the finger: the X server's own pointer (resting over the window) is not.
    Input::Feed feed = Input::PendingFeed();
    window_->PumpEvents();
    Input::SetPendingFeed(feed);
}

// Waits 20 x 10 ms, about 0.2 s of real time, without stepping a game frame.
void GameHarness::Resize(int width, int height) {
    if (!window_) return;
    window_->SetSize(width, height);
    // The X server resizes the drawable in its own time: give it a moment before drawing.
    for (int i = 0; i < 20; ++i) {
        PumpWindow();
        ::usleep(10000);
    }
}

// Advances the game by 12 frames (0.2 s). The last frame is saved before its swap, because a swap
// leaves the back buffer's content undefined.
bool GameHarness::Screenshot(const std::filesystem::path& png) {
    if (!window_) return false;
    window_->SetCurrent(true);
    // Two drawn frames: the first uploads what was never drawn (textures, render targets).
    for (int i = 0; i < 12; ++i) {
        PumpWindow();
        runner_->Step(1.0 / 60.0);
        ++frame_;
        if (i < 11) window_->Swap();
    }
    auto* renderer = runner_->world().GetSystem<Renderer>();
    bool saved = renderer && renderer->SaveScreenshot(png.string());
    window_->Swap();
    window_->SetCurrent(false);
    return saved;
}

// Rounds to the nearest frame: 3.2 s gives 192.
void GameHarness::Seconds(double seconds) {
    Frames(int(seconds * 60.0 + 0.5));
}

// Checks before each frame and once after the last, so a limit of 0 still tests the condition
// once.
bool GameHarness::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    int limit = int(maxSeconds * 60.0 + 0.5);
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        Frames(1);
    }
    return condition();
}

// The runner goes before the window it draws into. A second call, such as the destructor's, finds
// both null and does nothing.
void GameHarness::Quit() {
    if (runner_) runner_->Shutdown();
    runner_.reset();
    window_.reset();
}

void GameHarness::PointerDown(Vec2 at) {
    pointer_ = at;
    Input::FeedPointer(true, at);
    Frames(1);
}

void GameHarness::PointerMove(Vec2 to) {
    pointer_ = to;
    Input::FeedPointer(true, to);
    Frames(1);
}

// Releases at the last fed position, which is why presses and moves record it.
void GameHarness::PointerUp() {
    Input::FeedPointer(false, pointer_);
    Frames(1);
}

// Leaves the pointer down, so the caller ends with PointerUp. Half a second is one press frame
// plus 30 moves.
void GameHarness::Drag(Vec2 from, Vec2 to, double seconds) {
    int steps = std::max(1, int(seconds * 60.0 + 0.5));
    PointerDown(from);
    for (int i = 1; i <= steps; ++i)
        PointerMove(from + (to - from) * (float(i) / float(steps)));
}

Vec2 GameHarness::ScreenCentre() const {
    return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

GameObject* GameHarness::Find(std::string_view nameOrPath) const {
    return GameObject::Find(nameOrPath);
}

// Takes two frames, since press and release each need their own. True means the object had a
// rectangle to press, not that a button reacted.
bool GameHarness::Tap(std::string_view name) {
    GameObject* go = Find(name);
    if (!go) return false;
    auto* rect = go->GetComponent<RectTransform>();
    if (!rect) return false;
    auto r = rect->ScreenRect();
    Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    PointerDown(centre);
    PointerUp();
    return true;
}

bool WinIntoTheCity(GameHarness& game, const std::function<void()>& atResult,
                    const std::function<void()>& beforeClosing) {
    if (!game.Boot()) return false;
    if (!game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8)) return false;
    game.Frames(10);
    if (!game.Tap("StartButton")) return false;
    game.PointerDown(game.ScreenCentre());
    if (!game.RunUntil([] { return SceneLoaded("Result"); }, 90)) return false;
    game.PointerUp();
    if (atResult) atResult();
    // Looked up anew on each check, so a result object that does not exist yet just means waiting
    // on.
    if (!game.RunUntil(
            [] {
                auto* r = FindObjectOfType<game::ResultScene>();
                return r && r->enable_close;
            },
            40))
        return false;
    if (beforeClosing) beforeClosing();
    game.Seconds(3.2);
    if (!game.Tap("QuitButton")) return false;
    return game.RunUntil([] { return game::GameManager::Instance()->IsInCity(); }, 10);
}

bool SceneLoaded(std::string_view name) {
    for (Scene* s : SceneManager::loadedScenes())
        if (s->name() == name) return true;
    return false;
}

bool Shown(std::string_view path) {
    GameObject* g = GameObject::Find(path);
    return g && g->activeInHierarchy();
}

}  // namespace qv::testing
