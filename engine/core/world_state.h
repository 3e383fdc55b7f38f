#pragma once
// Internal state of the world, shared by the core's .cpp files. Not for game code.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace qv {

/// Internal access to the ownership lists of scenes and objects.
struct SceneAccess {
    static ObjectList& Roots(Scene& s) { return s.roots_; }
    static ObjectList& Children(GameObject& g) { return g.children_; }
    static void SetParentPointer(GameObject& g, GameObject* p) {
        g.parent_ = p;
        ++GameObject::structureVersion_;
    }
    static void SetSceneRecursive(GameObject& g, Scene* s) {
        g.scene_ = s;
        for (auto& c : g.children_)
            SetSceneRecursive(*c, s);
    }
};

struct World::State {
    // Scenes: loaded ones in load order; the active one receives new objects.
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;

    struct SceneOp {
        enum class Kind { Load, Unload } kind;
        std::string name;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> building;  // built, waiting for activation
        long requestedFrame = 0;
    };
    std::vector<SceneOp> sceneOps;
    std::vector<std::pair<int, SceneManager::LoadedListener>> loadedListeners;
    std::vector<std::pair<int, SceneManager::UnloadedListener>> unloadedListeners;
    int nextListenerToken = 1;

    // Stepping.
    // Running behaviours, and those of them with a FixedUpdate, an Update or a LateUpdate of
    // their own, each in the order they started running; with holes (nullptr) compacted at the
    // end of each frame.
    std::vector<Component*> live;
    std::vector<Component*> stepping[3];
    size_t liveHoles = 0;
    std::vector<Handle<Component>> pendingStart;
    std::vector<std::pair<Handle<GameObject>, double>> delayedDestroys;  // (object, game time)
    std::vector<Handle<GameObject>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;

    // Step sequences.
    struct CoroutineEntry {
        uint64_t id;
        Handle<Component> owner;
        Coroutine::Handle frame;
        bool stopRequested = false;
        bool running = false;
        long startFrame = 0;
    };
    std::vector<CoroutineEntry> coroutines;
    uint64_t nextCoroutineId = 1;
    CoroutineEntry* currentCoroutine = nullptr;

    struct InvokeEntry {
        Handle<Component> owner;
        std::string method;
        double time;
        double repeat;  // < 0: once
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes;

    // Systems in hook order.
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems;
    std::shared_ptr<const std::vector<EngineSystem*>> systemsInOrder =
        std::make_shared<const std::vector<EngineSystem*>>();

    // Time.
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
    double fixedAccumulator = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.f / 3.f;
    long frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    bool quitRequested = false;

    // Input.
    bool pointerHeld = false, pointerWasHeld = false;
    bool pointerDown = false, pointerUp = false;
    bool fedHeld = false, fedPress = false, fedRelease = false;
    Vec2 pointer{0, 0};
    // Where the pointer was fed, taken up as `pointer` when the next frame begins.
    Vec2 fedPointer{0, 0};
    int screenWidth = 540, screenHeight = 960;
    float screenDpi = 160;
    SafeInsets safeInsets;
    int reservedBottom = 0;
    int reservedTop = 0;
};

}  // namespace qv
