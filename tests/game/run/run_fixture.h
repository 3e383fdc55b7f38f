/*
 * Gives each engine-backed test its own world and its own store. SetUp empties a temporary
 * directory, opens the store in it, builds the world with headless systems and lifts the pointer;
 * TearDown takes this down again. Tests then move time on through Frames and Touch, which both
 * step the world that SetUp built, so a derived SetUp has to call this one first.
 */
#pragma once
// A fresh world with the engine and game types registered, the real assets and an empty store.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine_setup.h"
#include "engine/app/launch_options.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "game/register_types.h"
#include "tests/testing/harness.h"

namespace game::testing {

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        static bool registered = false;
        // The static flag outlives the fixture object, so the types are registered for the first
        // test of the process and not again.
        if (!registered) {
            qv::RegisterEngineTypes();
            RegisterGameTypes();
            registered = true;
        }
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_run_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        ASSERT_TRUE(qv::Prefs::Open(dataDir));
        qv::Prefs::DeleteAll();
        world = std::make_unique<qv::World>();
        qv::LaunchOptions options;
        options.headless = true;
        qv::InstallEngineSystems(*world, options);
        // Input is fed without naming a world, so a press could carry over into the next test; it
        // is lifted here and again in TearDown.
        qv::Input::FeedPointer(false, {0, 0});
    }
    void TearDown() override {
        qv::Input::FeedPointer(false, {0, 0});
        // The world goes before the store closes, so that whatever is torn down with it still
        // finds the store open.
        world.reset();
        qv::Prefs::Close();
        std::filesystem::remove_all(dataDir);
    }
    void Frames(int n) { qv::testing::StepFrames(*world, n); }
    /// One frame with the pointer held (or not) at `x`.
    void Touch(bool held, float x, float y = 300) {
        qv::Input::FeedPointer(held, {x, y});
        Frames(1);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<qv::World> world;
};

}  // namespace game::testing
