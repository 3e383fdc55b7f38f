#pragma once
// Scenes and the scene manager: the build list, single and additive loads with held activation,
// unloading, the active scene and the notifications after each load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace qv {

class GameObject;

enum class LoadSceneMode { Single, Additive };

/// A set of root objects loaded together.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// Loaded and activated: its objects are live.
    bool isLoaded() const { return loaded_; }
    /// An unload was requested and runs at the end of the frame.
    bool isUnloading() const { return unloading_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return int(roots_.size()); }

    /// Adds an object built outside any scene as the last root (used by scene builders).
    GameObject* AddRoot(std::unique_ptr<GameObject> object);

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend struct SceneAccess;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool unloading_ = false;
    ObjectList roots_;
};

/// Progress of a scene load or unload.
class AsyncOperation {
public:
    /// 0..0.9 while loading, held at 0.9 until activation is allowed, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// While false, a loaded scene waits at progress 0.9 without activating.
    bool allowSceneActivation = true;
    /// Runs once when the operation is done.
    std::function<void(AsyncOperation&)> completed;

private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    /// Scene names by build index (index 0 is the boot scene).
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& buildList();
    static int sceneCountInBuildSettings() { return int(buildList().size()); }

    /// Fills a new scene's roots from its authored file; false when the scene cannot be built.
    using SceneBuilder = std::function<bool(Scene& scene)>;
    static void SetSceneBuilder(SceneBuilder builder);

    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads at the end of this frame.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Removes a loaded scene and its objects at the end of this frame; none when not loaded.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    /// Loaded scenes, the persistent one excluded.
    static std::vector<Scene*> loadedScenes();

    using LoadedListener = std::function<void(Scene*, LoadSceneMode)>;
    using UnloadedListener = std::function<void(Scene*)>;
    static int AddSceneLoaded(LoadedListener listener);
    static void RemoveSceneLoaded(int token);
    static int AddSceneUnloaded(UnloadedListener listener);
    static void RemoveSceneUnloaded(int token);
};

}  // namespace qv
