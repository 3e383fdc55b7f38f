/*
 * Queues scene loads and unloads, then carries them out at the end of a frame. The static calls
 * check the request and append an entry to the current world's sceneOps; nothing is built or
 * destroyed yet. ProcessSceneOperations takes entries from the front: a load is built in one call
 * and activated in a later one, an unload runs in a single call. Caller and queue share one
 * AsyncOperation that reports progress. The build list and builder are process-wide statics, while
 * scenes and listeners belong to the world.
 */
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world_state.h"

namespace qv {
namespace {
std::vector<std::string>& BuildList() {
    static std::vector<std::string> list;
    return list;
}
SceneManager::SceneBuilder& Builder() {
    static SceneManager::SceneBuilder builder;
    return builder;
}
World::State& S() {
    return World::Current()->state();
}
}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        out.push_back(r.get());
    return out;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    SceneAccess::SetSceneRecursive(*raw, this);
    SceneAccess::SetParentPointer(*raw, nullptr);
    roots_.push_back(std::move(object));
    // While a builder fills the scene, loaded_ is still false and the root is only stored;
    // ActivateScene refreshes it later. A root added to a live scene is refreshed here.
    if (loaded_ && World::Current()) World::Current()->RefreshTree(raw);
    return raw;
}

void SceneManager::SetBuildList(std::vector<std::string> names) {
    BuildList() = std::move(names);
}
const std::vector<std::string>& SceneManager::buildList() {
    return BuildList();
}
void SceneManager::SetSceneBuilder(SceneBuilder builder) {
    Builder() = std::move(builder);
}

static std::shared_ptr<AsyncOperation> QueueLoad(std::string name, int index, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    World::State::SceneOp entry{World::State::SceneOp::Kind::Load,
                                std::move(name),
                                index,
                                mode,
                                op,
                                nullptr,
                                S().frameCount};
    S().sceneOps.push_back(std::move(entry));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    auto& list = BuildList();
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) {
        Log::Error("scene \"", name, "\" is not in the build list");
        return nullptr;
    }
    return QueueLoad(std::string(name), int(it - list.begin()), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto& list = BuildList();
    // With 3 names in the list, 0 to 2 pass, while -1 and 3 log an error and return null.
    if (buildIndex < 0 || buildIndex >= int(list.size())) {
        Log::Error("scene build index ", buildIndex, " is out of range");
        return nullptr;
    }
    return QueueLoad(list[size_t(buildIndex)], buildIndex, mode);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // The returned operation is dropped, so allowSceneActivation keeps its default and does not
    // hold this load back.
    LoadSceneAsync(name, mode);
}
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    LoadSceneAsync(buildIndex, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    // The first copy of that name not already on its way out: each call takes one more copy.
    Scene* scene = nullptr;
    for (auto& s : S().scenes)
        if (s->name() == name && s.get() != World::Current()->persistentScene() && !s->unloading_) {
            scene = s.get();
            break;
        }
    if (!scene) return nullptr;
    // Marked now, not when the unload runs: with two copies of a scene, two calls in one frame
    // take one each and a third returns null.
    scene->unloading_ = true;
    auto op = std::make_shared<AsyncOperation>();
    S().sceneOps.push_back({World::State::SceneOp::Kind::Unload, std::string(name),
                            scene->buildIndex(), LoadSceneMode::Additive, op, nullptr,
                            S().frameCount});
    return op;
}

Scene* SceneManager::GetActiveScene() {
    return S().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene == World::Current()->persistentScene()) return false;
    S().active = scene;
    return true;
}

// Finds activated scenes only, as one still waiting sits in its queue entry. The first copy wins,
// even when marked for unloading.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : S().scenes)
        if (s->name() == name && s.get() != World::Current()->persistentScene()) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : S().scenes)
        if (s->buildIndex() == buildIndex && buildIndex >= 0) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : S().scenes)
        if (s.get() != World::Current()->persistentScene()) out.push_back(s.get());
    return out;
}

int SceneManager::AddSceneLoaded(LoadedListener listener) {
    // One counter serves both listener lists, so a token never names a listener in each.
    int token = S().nextListenerToken++;
    S().loadedListeners.emplace_back(token, std::move(listener));
    return token;
}
void SceneManager::RemoveSceneLoaded(int token) {
    std::erase_if(S().loadedListeners, [token](auto& p) { return p.first == token; });
}
int SceneManager::AddSceneUnloaded(UnloadedListener listener) {
    int token = S().nextListenerToken++;
    S().unloadedListeners.emplace_back(token, std::move(listener));
    return token;
}
void SceneManager::RemoveSceneUnloaded(int token) {
    std::erase_if(S().unloadedListeners, [token](auto& p) { return p.first == token; });
}

// --- The world's side: building, activating and unloading at the end of a frame -------------

std::unique_ptr<Scene> World::BuildScene(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>(name, buildIndex);
    // Without a builder, or after a failed build, the scene is still returned, so the operation
    // can go on to completion.
    if (Builder() && !Builder()(*scene))
        Log::Error("scene \"", name, "\" could not be built; it loads empty");
    return scene;
}

static void NotifyUnloaded(World::State& s, Scene* scene) {
    // Walks a copy, so listeners may add or remove listeners while running. One removed during the
    // round is still called; one added waits for the next.
    auto listeners = s.unloadedListeners;
    for (auto& [t, l] : listeners)
        l(scene);
}

void World::ActivateScene(State& s, size_t opIndex) {
    auto& entry = s.sceneOps[opIndex];
    // Everything needed is taken out of the entry first: callbacks further down may queue
    // operations, which can move the entries and invalidate the reference.
    std::unique_ptr<Scene> scene = std::move(entry.building);
    LoadSceneMode mode = entry.mode;
    auto op = entry.op;
    if (mode == LoadSceneMode::Single) {
        // Everything not persistent goes, scene by scene.
        std::vector<Scene*> old;
        for (auto& sc : s.scenes)
            if (sc.get() != persistent_) old.push_back(sc.get());
        for (Scene* sc : old) {
            while (!sc->roots_.empty())
                DestroyNow(sc->roots_.back().get());
            NotifyUnloaded(s, sc);
        }
        // Erased only after the old scenes were announced, so listeners received pointers that
        // were still valid.
        std::erase_if(s.scenes, [&](auto& sc) { return sc.get() != persistent_; });
        s.active = nullptr;
    }
    Scene* raw = scene.get();
    s.scenes.push_back(std::move(scene));
    raw->loaded_ = true;
    if (mode == LoadSceneMode::Single || !s.active) s.active = raw;
    auto roots = raw->GetRootGameObjects();
    // Refreshing one root may destroy another, so each is held by handle and skipped if Get
    // returns null.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* g = h.Get()) RefreshTree(g);
    op->progress_ = 1;
    op->done_ = true;
    if (op->completed) op->completed(*op);
    auto listeners = s.loadedListeners;
    for (auto& [t, l] : listeners)
        l(raw, mode);
}

void World::ProcessSceneOperations() {
    State& s = *state_;
    // Operations run in request order; a load waiting for activation holds back the ones after it.
    size_t i = 0;
    // i stays 0: an unload erases its entry and loops on, a load ends the call. For unload A, load
    // B, unload C, the first call removes A and builds B, the second activates B, the third
    // removes C.
    while (i < s.sceneOps.size()) {
        auto& entry = s.sceneOps[i];
        if (entry.kind == State::SceneOp::Kind::Unload) {
            // The copy this request marked (the first marked one of that name), never another.
            Scene* scene = nullptr;
            for (auto& sc : s.scenes)
                if (sc->name() == entry.name && sc.get() != persistent_ && sc->unloading_) {
                    scene = sc.get();
                    break;
                }
            // Copied before the erase destroys the entry; the entry leaves the queue before
            // callbacks can add to it.
            auto op = entry.op;
            s.sceneOps.erase(s.sceneOps.begin() + long(i));
            // A Single load earlier in the queue may already have removed the scene; the operation
            // then still completes.
            if (scene) {
                while (!scene->roots_.empty())
                    DestroyNow(scene->roots_.back().get());
                NotifyUnloaded(s, scene);
                std::erase_if(s.scenes, [&](auto& sc) { return sc.get() == scene; });
                if (s.active == scene) {
                    s.active = nullptr;
                    // There is no break, so the last remaining scene wins: with A, B and C loaded,
                    // unloading an active A makes C active.
                    for (auto& sc : s.scenes)
                        if (sc.get() != persistent_) s.active = sc.get();
                }
            }
            op->progress_ = 1;
            op->done_ = true;
            if (op->completed) op->completed(*op);
            continue;
        }
        if (!entry.building) {
            // Loading happens in the frame after the request; the scene then waits at 0.9.
            entry.building = BuildScene(entry.name, entry.buildIndex);
            entry.op->progress_ = 0.9f;
            break;
        }
        if (!entry.op->allowSceneActivation) break;
        ActivateScene(s, i);
        // Requests made during activation are appended at the back, so i still names this entry.
        s.sceneOps.erase(s.sceneOps.begin() + long(i));
        break;  // one activation per frame
    }
}

}  // namespace qv
