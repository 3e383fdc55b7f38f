#include "game/core/singleton.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace game::singleton_detail {
namespace {

// Holds the shutting-down classes of one world. It lives and dies with the world, so every app
// run (and every test world) starts with no class shut down. Managers ask about their class many
// times a frame, mostly in worlds that have none: the live states are listed by world here, so
// the question needs no search of the world's systems by type.
class ShutdownState final : public qv::EngineSystem {
public:
    explicit ShutdownState(const qv::World* world) : world_(world) { Live().push_back(this); }
    ~ShutdownState() override { std::erase(Live(), this); }
    static ShutdownState* Of(const qv::World* world) {
        for (ShutdownState* s : Live())
            if (s->world_ == world) return s;
        return nullptr;
    }

    std::set<std::type_index> types;

private:
    static std::vector<ShutdownState*>& Live() {
        static auto* live = new std::vector<ShutdownState*>;  // outlives every world
        return *live;
    }
    const qv::World* world_;
};

}  // namespace

bool IsShuttingDown(std::type_index type) {
    qv::World* world = qv::World::Current();
    if (!world || world->quitting()) return true;
    const ShutdownState* state = ShutdownState::Of(world);
    return state && state->types.count(type) > 0;
}

void MarkShuttingDown(std::type_index type, const qv::Scene* scene) {
    qv::World* world = qv::World::Current();
    if (!world) return;
    if (scene && scene != world->persistentScene()) {
        auto loaded = qv::SceneManager::loadedScenes();
        if (std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return;
    }
    ShutdownState* state = ShutdownState::Of(world);
    if (!state) state = world->AddSystem(std::make_unique<ShutdownState>(world));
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
