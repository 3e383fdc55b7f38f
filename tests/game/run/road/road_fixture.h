#pragma once
// A fresh world with the game's types, a temporary data folder, the game's scene list (each
// scene one empty root) and a runner: the tagged capsule with its controller, loader and body.
// Task units, sounds and effects reported by road elements are recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/engine_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tweens.h"
#include "game/register_types.h"
#include "game/run/finish_line_flags.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"
#include "tests/testing/harness.h"

namespace game::testing {

struct Runner {
    qv::GameObject* root = nullptr;
    qv::CharacterController* capsule = nullptr;
    PlayerController* controller = nullptr;
    Player* body = nullptr;
};

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::RegisterEngineTypes();
        RegisterGameTypes();
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_road_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        ASSERT_TRUE(qv::Prefs::Open(dataDir));
        qv::Prefs::DeleteAll();
        world = std::make_unique<qv::World>();
        qv::SceneManager::SetBuildList({"Main", "Gameplay", "Result", "Shop", "Daily"});
        qv::SceneManager::SetSceneBuilder([](qv::Scene& scene) {
            scene.AddRoot(std::make_unique<qv::GameObject>(scene.name() + "Root"));
            return true;
        });
        FinishLineFlags::stop = false;
        FinishLineFlags::Finished = false;
        RoadFeedbackProbe::onTask = [this](int type, int quantity) {
            tasks.emplace_back(type, quantity);
        };
        RoadFeedbackProbe::onSound = [this](const std::string& name) { sounds.push_back(name); };
        RoadFeedbackProbe::onEffect = [this](const std::string& name) { effects.push_back(name); };
    }
    void TearDown() override {
        RoadFeedbackProbe::Reset();
        world.reset();
        qv::SceneManager::SetSceneBuilder(nullptr);
        qv::SceneManager::SetBuildList({});
        qv::Prefs::Close();
        std::filesystem::remove_all(dataDir);
        FinishLineFlags::stop = false;
    }

    /// A runner at the origin with the given sizes (set after the loader's start-of-level size).
    Runner MakeRunner(float tall = 0.2f, float weight = 0.2f) {
        Runner r;
        r.root = qv::GameObject::Create("Runner");
        r.root->tag = "Player";
        r.capsule = r.root->AddComponent<qv::CharacterController>();
        r.capsule->center = {0, 1, 0};
        r.controller = r.root->AddComponent<PlayerController>();
        auto* loader = qv::GameObject::Create("Loader", r.root->transform());
        loader->AddComponent<PlayerLoader>();
        r.body = qv::GameObject::Create("Body", loader->transform())->AddComponent<Player>();
        Frames(1);
        r.body->Tall = tall;
        r.body->Weight = weight;
        return r;
    }
    /// An object carrying a component of type T and a trigger box, by default away from the
    /// runner so that only the contacts a test hands it reach it.
    template <class T>
    T* MakeTrigger(const std::string& name, qv::Vec3 at = {0, 0, -50}) {
        auto* go = qv::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<qv::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({2, 2, 2});
        return go->AddComponent<T>();
    }
    int TaskUnits(int type) const {
        int n = 0;
        for (auto& [t, q] : tasks)
            if (t == type) n += q;
        return n;
    }
    bool Played(const std::string& name) const {
        return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
    }
    static bool SceneLoaded(const std::string& name) {
        for (qv::Scene* s : qv::SceneManager::loadedScenes())
            if (s->name() == name) return true;
        return false;
    }
    void Frames(int n) { qv::testing::StepFrames(*world, n); }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }

    std::filesystem::path dataDir;
    std::unique_ptr<qv::World> world;
    std::vector<std::pair<int, int>> tasks;
    std::vector<std::string> sounds;
    std::vector<std::string> effects;
};

}  // namespace game::testing
