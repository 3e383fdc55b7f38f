#pragma once
// A fresh world and an empty key-value store in a temporary data folder for each test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "tests/testing/harness.h"

namespace game::testing {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_gamecore_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        ASSERT_TRUE(qv::Prefs::Open(dataDir));
        qv::Prefs::DeleteAll();
        world = std::make_unique<qv::World>();
    }
    void TearDown() override {
        world.reset();
        qv::SceneManager::SetSceneBuilder(nullptr);
        qv::SceneManager::SetBuildList({});
        qv::Prefs::Close();
        std::filesystem::remove_all(dataDir);
    }

    /// The game's scene list; each scene builds with one root object named after it.
    void UseGameScenes() {
        qv::SceneManager::SetBuildList({"Main", "Gameplay", "Result", "Shop", "Daily"});
        qv::SceneManager::SetSceneBuilder([](qv::Scene& scene) {
            scene.AddRoot(std::make_unique<qv::GameObject>(scene.name() + "Root"));
            return true;
        });
    }
    /// Names of the loaded scenes (the persistent one excluded), in load order.
    static std::vector<std::string> LoadedSceneNames() {
        std::vector<std::string> names;
        for (qv::Scene* s : qv::SceneManager::loadedScenes())
            names.push_back(s->name());
        return names;
    }
    void Frames(int n) { qv::testing::StepFrames(*world, n); }

    std::filesystem::path dataDir;
    std::unique_ptr<qv::World> world;
};

}  // namespace game::testing
