#include "game/core/singleton.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace game::singleton_detail {
namespace {

// Holds the shutting-down classes of one world. It lives and dies with the world, so every app
// run (and every test world) starts with no class shut down.
class ShutdownState final : public qv::EngineSystem {
public:
    std::set<std::type_index> types;
};

}  // namespace

bool IsShuttingDown(std::type_index type) {
    qv::World* world = qv::World::Current();
    if (!world || world->quitting()) return true;
    auto* state = world->GetSystem<ShutdownState>();
    return state && state->types.count(type) > 0;
}

void MarkShuttingDown(std::type_index type, const qv::Scene* scene) {
    qv::World* world = qv::World::Current();
    if (!world) return;
    if (scene && scene != world->persistentScene()) {
        auto loaded = qv::SceneManager::loadedScenes();
        if (std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return;
    }
    auto* state = world->GetSystem<ShutdownState>();
    if (!state) state = world->AddSystem(std::make_unique<ShutdownState>());
    state->types.insert(type);
}

void WarnDestroyed(const std::string& typeName) {
    qv::Log::Warning("[Singleton] Instance '", typeName, "' already destroyed. Returning null.");
}

qv::Component* FindActive(const std::function<qv::Component*(qv::GameObject&)>& pick) {
    qv::World* world = qv::World::Current();
    if (!world) return nullptr;
    std::vector<qv::Scene*> scenes = qv::SceneManager::loadedScenes();
    scenes.push_back(world->persistentScene());
    for (qv::Scene* scene : scenes) {
        if (!scene->isLoaded()) continue;
        for (qv::GameObject* root : scene->GetRootGameObjects()) {
            qv::Component* found = nullptr;
            root->VisitTree(false, [&](const qv::GameObject& g) {
                if (!g.destroyPending()) found = pick(const_cast<qv::GameObject&>(g));
                return found == nullptr;
            });
            if (found) return found;
        }
    }
    return nullptr;
}

qv::GameObject* CreateHost(const std::string& typeName) {
    qv::GameObject* host = qv::GameObject::Create(typeName + " (Singleton)");
    host->SetActive(false);
    qv::DontDestroyOnLoad(host);
    return host;
}

}  // namespace game::singleton_detail
