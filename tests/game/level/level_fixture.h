#pragma once
// A fresh world with the engine's and the game's types, and an empty key-value store in a
// temporary data folder, for each test of the level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine_setup.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "engine/storage/prefs.h"
#include "game/register_types.h"
#include "tests/testing/harness.h"

namespace game::testing {

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::RegisterEngineTypes();
        RegisterGameTypes();
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_level_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        ASSERT_TRUE(qv::Prefs::Open(dataDir));
        qv::Prefs::DeleteAll();
        qv::RenderSettings::Reset();
        world = std::make_unique<qv::World>();
    }
    void TearDown() override {
        world.reset();
        qv::Prefs::Close();
        qv::RenderSettings::Reset();
        std::filesystem::remove_all(dataDir);
    }
    void Frames(int n) { qv::testing::StepFrames(*world, n); }

    std::filesystem::path dataDir;
    std::unique_ptr<qv::World> world;
};

/// A LevelTest that reads the content afresh: nothing a previous case loaded stays cached.
class LevelContentTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        qv::Resources::ClearCache();
    }
};

}  // namespace game::testing
