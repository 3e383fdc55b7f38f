#pragma once
// The running game: scenes, the frame loop, lifecycle dispatch, step sequences, delayed calls,
// time and input. One world is current at a time; the static facades (Time, Input,
// SceneManager, GameObject::Find, ...) read it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace qv {

/// A subsystem the frame loop drives (physics, tweens, audio, rendering). Hooks are called in the
/// frame order below; `order` sorts systems within a hook.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After the components' FixedUpdate, once per fixed step (physics steps and trigger events).
    virtual void FixedStep(float /*dt*/) {}
    /// After Update, invokes and coroutines (tweens).
    virtual void Update() {}
    /// After LateUpdate (drawing, audio).
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// Before the world tears its objects down.
    virtual void Shutdown() {}
    virtual int order() const { return 0; }
};

struct FrameTimes;

class World {
public:
    World();
    /// A world built beside the current one for the life of a scope (a level checked while the
    /// game runs): current while it lives, the one before it current again once it is gone. It
    /// must go before the world it was built beside.
    struct Aside {};
    explicit World(Aside);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    /// Runs one frame of `realDelta` seconds: starts, fixed steps, Update, invokes, coroutines,
    /// systems, LateUpdate, render, end of frame (destroys, scene activation, notifications).
    /// `drawn` runs between the render and the end of frame: a window shows the picture there,
    /// before the end of frame's work (a scene built, objects destroyed).
    void Step(double realDelta, const std::function<void()>& drawn = {});
    /// The app lost or regained focus.
    void Pause(bool paused);
    /// OnApplicationQuit to every live component, then every object is destroyed.
    void Quit();
    bool quitting() const { return quitting_; }

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        AddSystemImpl(typeid(T), std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        return static_cast<T*>(FindSystem(typeid(T)));
    }

    /// Components currently stepped each frame.
    size_t liveComponentCount() const;

    // --- Used by the engine's own objects ---
    void OnComponentAdded(Component* c);
    void RefreshComponent(Component* c);
    void RefreshTree(GameObject* root);
    bool IsLive(const GameObject* go) const;
    void QueueDestroy(GameObject* go, float delay);
    void QueueDestroy(Component* c);
    void DestroyNow(GameObject* go);
    Scene* persistentScene() const { return persistent_; }

    CoroutineHandle StartCoroutine(Component* owner, Coroutine co);
    void StopCoroutine(CoroutineHandle h);
    void StopCoroutines(Component* owner);
    bool IsCoroutineRunning(CoroutineHandle h) const;

    void AddInvoke(Component* owner, std::string method, double delay, double repeat);
    void CancelInvokes(Component* owner, std::string_view method);
    bool HasInvoke(const Component* owner, std::string_view method) const;

    struct State;
    State& state() { return *state_; }

private:
    void Open();
    void AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> system);
    EngineSystem* FindSystem(std::type_index type) const;
    // The systems in hook order as they stood when the walk began (a system added by a hook
    // waits for the next walk); made again only when one is added.
    struct SystemsWalk {
        std::shared_ptr<const std::vector<EngineSystem*>> list;
        auto begin() const { return list->begin(); }
        auto end() const { return list->end(); }
    };
    SystemsWalk SystemsSnapshot() const;
    void RunStarts();
    void RunFixedStep();
    void RunInvokes();
    void RunCoroutines();
    void EndFrame();
    void ProcessSceneOperations();
    void CompactLive();
    void ResumeCoroutine(size_t index);
    void StopCoroutinesInTree(GameObject* go);
    std::unique_ptr<Scene> BuildScene(const std::string& name, int buildIndex);
    void ActivateScene(State& s, size_t opIndex);

    std::unique_ptr<State> state_;
    Scene* persistent_ = nullptr;
    World* before_ = nullptr;  // current again when this one goes (a world built aside)
    bool quitting_ = false;
};

}  // namespace qv
