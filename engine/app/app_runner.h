#pragma once
// Runs the game: opens the store, installs the engine's systems, boots the build list and drives
// the frame loop headless (fixed 1/60 s frames, no sleeping) or in a window.
#include <functional>
#include <memory>

#include "engine/app/input_recording.h"
#include "engine/app/launch_options.h"
#include "engine/app/platform_events.h"

namespace qv {

class AsyncOperation;
class Window;
class World;

/// What the game adds to the engine: its component types and anything to do once booted.
struct GameHooks {
    std::function<void()> registerTypes;
    std::function<void()> afterBoot;
};

class AppRunner {
public:
    AppRunner(LaunchOptions options, GameHooks hooks);
    ~AppRunner();

    /// The whole process: store commands, boot, loop, quit. Returns the exit code.
    int Run();

    // Pieces, for tests that drive the real game headless.
    /// Creates the world, opens the store and starts loading the boot scene (build index 0).
    bool Boot();
    /// One frame of `dt` seconds (headless runs use 1/60). Headless, the platform events queued
    /// since the last frame are handled first; while the app is in the background no frame runs.
    /// `drawn` runs once the frame is drawn, before its end-of-frame work (World::Step).
    void Step(double dt = 1.0 / 60.0, const std::function<void()>& drawn = {});
    /// Quit notifications, the scene dump, then teardown. Safe to call twice.
    void Shutdown();
    World& world();
    const LaunchOptions& options() const { return options_; }
    /// Frames stepped so far.
    long frame() const { return frame_; }
    /// The boot scene is built and active: a frame stepped from now on draws it. The frames
    /// before (the one that builds it and the one that activates it) have nothing to show.
    bool bootSceneActive() const;
    /// The seed of this run's random source (recorded with --record).
    uint64_t seed() const { return seed_; }
    const PlatformEvents& platform() const { return platform_; }

    /// True once SIGINT / SIGTERM arrived or the game asked to quit: the frame loop ends.
    static bool StopRequested();

private:
    int RunStoreCommand();
    int RunHeadless();
    int RunWindowed(Window& window);
    static int NoWindow();

    LaunchOptions options_;
    GameHooks hooks_;
    std::unique_ptr<World> world_;
    bool shutDown_ = false;
    bool dumpFailed_ = false;
    long frame_ = 0;
    uint64_t seed_ = 0;
    PlatformEvents platform_;
    bool eventQueue_ = false;  // headless: SDL's queue started for the platform events
    InputRecorder recorder_;
    std::unique_ptr<InputReplay> replay_;
    std::shared_ptr<AsyncOperation> bootLoad_;
};

}  // namespace qv
