#pragma once
// Reads the JSON object trees of prefab and scene files into detached objects (in no scene, so
// nothing wakes up while they are built). docs/content-format.md describes the format.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"

namespace qv {

/// Builds the objects of one file. Problems are collected with the file name and JSON pointer;
/// Flush logs each distinct message once.
class ObjectTreeReader {
public:
    explicit ObjectTreeReader(std::string fileLabel);

    /// One object or nested prefab instance from `j`, found at JSON pointer `pointer`; none when
    /// it cannot be built (the reason is collected).
    std::unique_ptr<GameObject> ReadObject(const Json& j, const std::string& pointer);
    /// Points the references read so far at objects of the finished tree. A prefab has one root and
    /// its paths are relative to it; a scene's paths start with the name of one of its roots.
    void ResolveReferences(const std::vector<GameObject*>& roots, bool sceneRoots);
    /// Logs the collected problems: errors first, then warnings.
    void Flush();

private:
    std::unique_ptr<GameObject> ReadPlainObject(const Json& j, int depth);
    std::unique_ptr<GameObject> ReadInstance(const Json& j, int depth);
    std::unique_ptr<GameObject> ReadAny(const Json& j, int depth);
    bool ReadObjectProperty(GameObject& go, const std::string& key, const Json& value);
    void ReadComponents(GameObject& go, const Json& list);
    void ReadChildren(GameObject& go, const Json& list, int depth);
    void ReadFields(Component& c, const Json& j, bool fromOverride);
    void ApplyOverrides(GameObject& instance, const Json& overrides, const std::string& prefab);
    void Fail(const std::string& message);

    ReadContext ctx_;
    std::vector<std::string> failures_;
    // Fix-ups recorded per overridden field: reading a field again (two override keys naming the
    // same component) drops the earlier ones, whose handles no longer exist.
    std::map<std::pair<const Component*, const FieldInfo*>, std::pair<size_t, size_t>> overridden_;
};

/// The prefab paths being loaded on this thread, outermost first (to catch prefabs including
/// themselves).
class PrefabLoadScope {
public:
    explicit PrefabLoadScope(std::string path);
    ~PrefabLoadScope();
    PrefabLoadScope(const PrefabLoadScope&) = delete;
    PrefabLoadScope& operator=(const PrefabLoadScope&) = delete;
    static bool Contains(const std::string& path);
    static size_t depth();
};

}  // namespace qv
