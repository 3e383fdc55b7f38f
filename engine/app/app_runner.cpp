#include "engine/app/app_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

#include "engine/app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics_dump.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/prefs.h"

namespace qv {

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
        Prefs::Open(options_.dataDir);
        int code = PrintAnalyticsDump(std::cout);
        Prefs::Close();
        return code;
    }
    if (!Boot()) return 1;
    int code = options_.headless ? RunHeadless() : RunWindowed();
    if (code == 0) code = Application::exitCode();
    Shutdown();
    return code;
}

int AppRunner::RunStoreCommand() {
    Prefs::Open(options_.dataDir);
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
    SceneManager::LoadScene(0);
    if (hooks_.afterBoot) hooks_.afterBoot();
    return true;
}

void AppRunner::Step(double dt) {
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
    world_->Step(dt);
}

int AppRunner::RunHeadless() {
    long frames = options_.frames;
    if (replay_ && (frames < 0 || frames > replay_->frames())) frames = replay_->frames();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        Step(1.0 / 60.0);
        if (Application::quitRequested()) break;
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
        if (!out) Log::Error("could not write the scene dump to ", options_.dumpScene);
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
