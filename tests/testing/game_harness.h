#pragma once
// Boots the real game headless from the boot scene with the real assets and plays it like a
// player: hold, drag, release, tap a named button, run for a while; then reads what a player
// would see and what was saved.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/app_runner.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace qv {
class Window;
}

namespace qv::testing {

class GameHarness {
public:
    /// A fresh data folder (or `dataDir` to continue a previous run's progress).
    explicit GameHarness(LaunchOptions options = {}, std::filesystem::path dataDir = {});
    ~GameHarness();

    /// Boots; false when the boot scene could not be loaded.
    bool Boot();
    /// Instead of running headless, boots into a window of `width` x `height` pixels (an X
    /// display must be there, e.g. Xvfb). Frames step without drawing; Screenshot draws.
    /// False when no window can be opened.
    bool BootWindowed(int width, int height);
    /// Resizes the window of a windowed run (the screens lay out again on the next frame).
    void Resize(int width, int height);
    /// Steps two more frames, drawing them, and writes the last as a PNG (windowed runs only).
    bool Screenshot(const std::filesystem::path& png);
    void Frames(int count);
    void Seconds(double seconds);
    /// Steps until `condition` holds or `maxSeconds` of game frames pass; true when it held.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
    /// Quits like a player closing the app (quit notifications, then teardown).
    void Quit();

    // The pointer, in window pixels with the origin at the bottom left.
    void PointerDown(Vec2 at);
    void PointerMove(Vec2 to);
    void PointerUp();
    /// Holds the pointer down for `seconds`, moving it from `from` to `to` in even steps.
    void Drag(Vec2 from, Vec2 to, double seconds);
    /// Presses and releases on the centre of the active button object called `name`; false when
    /// there is none.
    bool Tap(std::string_view name);
    Vec2 ScreenCentre() const;

    GameObject* Find(std::string_view nameOrPath) const;
    const std::filesystem::path& dataDir() const { return dataDir_; }
    AppRunner& runner() { return *runner_; }
    long frame() const { return frame_; }

private:
    void PumpWindow();

    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    LaunchOptions options_;
    std::unique_ptr<AppRunner> runner_;
    std::unique_ptr<Window> window_;
    long frame_ = 0;
    Vec2 pointer_{0, 0};
};

/// Boots, plays level 1 straight to the finish holding the pointer, waits for the result
/// screen's close link and taps it into the city. `atResult` runs when the result screen opens,
/// `beforeClosing` once its close link works. False at the first step that does not happen.
bool WinIntoTheCity(GameHarness& game, const std::function<void()>& atResult = {},
                    const std::function<void()>& beforeClosing = {});

/// A scene of this name is loaded.
bool SceneLoaded(std::string_view name);
/// The object at `path` exists and shows (active in its hierarchy).
bool Shown(std::string_view path);

}  // namespace qv::testing
