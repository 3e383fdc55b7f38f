#include "engine/app/app_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "engine/app/engine_setup.h"
#include "engine/app/window.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics_dump.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/prefs.h"

namespace qv {
namespace {
// Set by SIGINT / SIGTERM (Ctrl-C, the desktop closing, a shutdown): the frame loop ends and the
// game quits the normal way, with its quit notifications and final writes.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal while quitting ends the process as it would without the handler.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
}  // namespace

int AppRunner::NoWindow() {
    std::fprintf(stderr,
                 "quorvane: no window could be opened. To play without a display run:\n"
                 "  quorvane --headless --frames 600\n");
    return 1;
}

bool AppRunner::StopRequested() {
    return stopSignal != 0 || Application::quitRequested();
}

AppRunner::AppRunner(LaunchOptions options, GameHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {
    if (options_.dataDir.empty()) options_.dataDir = DataDir::Default().string();
    LaunchOptions::SetCurrent(options_);
}

AppRunner::~AppRunner() {
    Shutdown();
}

World& AppRunner::world() {
    return *world_;
}

int AppRunner::Run() {
    if (options_.prefsGet || options_.prefsDump) return RunStoreCommand();
    if (options_.analyticsDump) {
        Prefs::Open(options_.dataDir, StoreAccess::ReadOnly);
        int code = PrintAnalyticsDump(std::cout);
        Prefs::Close();
        return code;
    }
    if (!options_.dumpScene.empty()) {
        // Find out now, not after the whole run, that the dump has nowhere to go.
        std::ofstream probe(options_.dumpScene, std::ios::app);
        if (!probe) {
            std::fprintf(stderr, "quorvane: cannot write the scene dump %s: %s\n",
                         options_.dumpScene.c_str(), std::strerror(errno));
            return 2;
        }
    }
    CatchStopSignals();
    // The window opens (on a thread of its own) while the game boots.
    std::unique_ptr<Window> window;
    if (!options_.headless) {
        window = std::make_unique<Window>();
        if (!window->BeginOpen("Quorvane", options_.width, options_.height, options_.gles))
            return NoWindow();
    }
    if (!Boot()) return 1;
    int code = options_.headless ? RunHeadless() : RunWindowed(*window);
    window.reset();  // closed before the game quits, as a player closing it
    if (code == 0) code = Application::exitCode();
    Shutdown();
    if (stopSignal) Log::Info("quit on signal ", int(stopSignal));
    return code != 0 ? code : dumpFailed_ ? 1 : 0;
}

int AppRunner::RunStoreCommand() {
    // Looking only: a damaged file stays where it is, a missing one is not created (and holds
    // no values).
    std::error_code ec;
    const bool exists = std::filesystem::exists(
        std::filesystem::path(options_.dataDir) / KeyValueStore::kFileName, ec);
    if (exists && !Prefs::Open(options_.dataDir, StoreAccess::ReadOnly)) {
        std::fprintf(stderr, "quorvane: cannot read the store in %s\n", options_.dataDir.c_str());
        Prefs::Close();
        return 1;
    }
    if (options_.prefsGet) {
        if (!Prefs::HasKey(*options_.prefsGet)) {
            std::fprintf(stderr, "no value stored under \"%s\"\n", options_.prefsGet->c_str());
            Prefs::Close();
            return 1;
        }
        // Whatever its kind: an int or float prints as its number.
        for (auto& row : Prefs::Dump())
            if (row.key == *options_.prefsGet) std::cout << row.value << "\n";
    } else {
        for (auto& row : Prefs::Dump())
            std::cout << row.key << "\t" << KindName(row.kind) << "\t" << row.value << "\n";
    }
    Prefs::Close();
    return 0;
}

bool AppRunner::Boot() {
    if (!options_.assetsRoot.empty() && !Resources::SetAssetsRoot(options_.assetsRoot)) {
        std::fprintf(stderr, "quorvane: the assets %s cannot be read\n",
                     options_.assetsRoot.c_str());
        return false;
    }
    if (!options_.assetsOverlay.empty()) Resources::SetOverlayRoot(options_.assetsOverlay);
    Prefs::Open(options_.dataDir);
    RegisterEngineTypes();
    if (hooks_.registerTypes) hooks_.registerTypes();
    seed_ = options_.seed ? *options_.seed : uint64_t(std::random_device{}());
    if (!options_.replay.empty()) {
        std::string error;
        replay_ = std::make_unique<InputReplay>();
        if (!replay_->Load(options_.replay, error)) {
            std::fprintf(stderr, "quorvane: %s\n", error.c_str());
            return false;
        }
        seed_ = replay_->seed();
    }
    if (!options_.record.empty()) {
        std::string error;
        if (!recorder_.Open(options_.record, seed_, error)) {
            std::fprintf(stderr, "quorvane: %s\n", error.c_str());
            return false;
        }
    }
    // Without a window nothing else starts SDL's event queue; tests push lifecycle and finger
    // events into it as the system would.
    if (options_.headless && !eventQueue_) eventQueue_ = PlatformEvents::StartQueue();
    // A boot after another in this process numbers its objects as a first one would: the order
    // of touching triggers (a body on the seam of two gates takes the lower-numbered one) and
    // everything else keyed by identity come out the same on every boot.
    detail::RestartIdentities();
    world_ = std::make_unique<World>();
    Random::Seed(seed_);
    // Without a window the screen is the size asked for; a window reports its own when it opens.
    if (options_.headless) Screen::Set(options_.width, options_.height, Screen::dpi());
    Screen::SetSafeInsets(
        {options_.safeArea[0], options_.safeArea[1], options_.safeArea[2], options_.safeArea[3]});
    InstallEngineSystems(*world_, options_);
    if (!InstallSceneLoader()) {
        Log::Error("the scene build list could not be read from ",
                   Resources::assetsRoot().string());
        return false;
    }
    bootLoad_ = SceneManager::LoadSceneAsync(0);
    if (hooks_.afterBoot) hooks_.afterBoot();
    return true;
}

bool AppRunner::bootSceneActive() const {
    return !bootLoad_ || bootLoad_->isDone();
}

void AppRunner::Step(double dt, const std::function<void()>& drawn) {
    if (eventQueue_) platform_.PumpQueued();
    // A backgrounded app runs no frames: game time, physics and timers stand still until it is
    // in front again.
    if (platform_.backgrounded()) return;
    ++frame_;
    if (replay_) {
        Input::Feed feed;
        replay_->At(frame_, feed, dt);
        Input::SetPendingFeed(feed);
    }
    if (recorder_.isOpen()) recorder_.Record(frame_, dt, Input::PendingFeed());
    world_->Step(dt, drawn);
}

int AppRunner::RunHeadless() {
    long frames = options_.frames;
    if (replay_ && (frames < 0 || frames > replay_->frames())) frames = replay_->frames();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (stopSignal) break;
        Step(1.0 / 60.0);
        if (StopRequested()) break;
    }
    return 0;
}

void AppRunner::Shutdown() {
    if (shutDown_ || !world_) return;
    shutDown_ = true;
    // The dump shows the scenes as the player left them, before quitting tears them down.
    if (!options_.dumpScene.empty()) {
        std::ofstream out(options_.dumpScene);
        out << DumpScenesText();
        out.close();
        if (!out) {
            std::fprintf(stderr, "quorvane: could not write the scene dump to %s\n",
                         options_.dumpScene.c_str());
            dumpFailed_ = true;
        }
    }
    world_->Quit();
    recorder_.Close();
    if (!options_.assetsOverlay.empty()) Resources::SetOverlayRoot({});
    world_.reset();
    // The ad SDK stand-in lives as long as the game run that started it (its shown cards, loaded
    // units and clock belong to that run); another run in this process starts a fresh one.
    AdNetwork::SetCurrent(nullptr);
    Prefs::Close();
    if (eventQueue_) PlatformEvents::StopQueue();
    eventQueue_ = false;
}

}  // namespace qv
