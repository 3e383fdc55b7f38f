#pragma once
// Scene objects: a name, tag, layer, active flag, a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {

class Component;
class Transform;
class Scene;
struct TypeInfo;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    /// A new object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// The first active object with this name among the roots and their children of all loaded
    /// scenes; a slash path ("Canvas/Start") searches below a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Scene* scene() const { return scene_; }
    /// Destroy has been called on this object or an ancestor (it goes at the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    const ComponentList& components() const { return components_; }
    Component* GetComponent(const TypeInfo& type) const;
    /// By registered class name, for data-driven lookups.
    Component* GetComponent(std::string_view typeName) const;

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.components_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInHierarchy())
                if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    /// Goes up whenever any object gains or loses a component or moves to another parent, so
    /// what a component found among its ancestors holds while this stays the same.
    static uint64_t structureVersion() { return structureVersion_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const ObjectList& children() const { return children_; }

    /// Visits this object and its descendants depth first while `fn` returns true. Inactive
    /// subtrees are skipped unless `includeInactive`.
    template <class Fn>
    bool VisitTree(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        return VisitTreeFrom(includeInactive, fn);
    }

private:
    // With room for `components` components, the transform among them (for copies, which know
    // how many they get).
    GameObject(std::string name, size_t components);

    template <class Fn>
    bool VisitTreeFrom(bool includeInactive, Fn& fn) const {
        if (!fn(*this)) return false;
        for (auto& c : children_)
            if (includeInactive || c->activeSelf_)
                if (!c->VisitTreeFrom(includeInactive, fn)) return false;
        return true;
    }

    friend class Transform;
    friend class World;
    friend class Scene;
    friend class SceneManager;
    friend class ObjectCloner;
    friend struct SceneAccess;

    static inline uint64_t structureVersion_ = 1;
    Transform* transform_ = nullptr;
    ComponentList components_;
    ObjectList children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    int layer_ = 0;
    bool destroyPending_ = false;
};

/// What a component found among objects (its own object's components, its ancestors), kept
/// while GameObject::structureVersion() stays the same and found again by `find` after; a copy
/// of the component finds its own.
template <class T>
class FoundInTree {
public:
    FoundInTree() = default;
    FoundInTree(const FoundInTree&) {}
    FoundInTree& operator=(const FoundInTree&) {
        version_ = 0;
        return *this;
    }
    template <class Find>
    const T& Get(Find&& find) {
        const uint64_t now = GameObject::structureVersion();
        if (version_ != now) {
            value_ = T{};
            find(value_);
            version_ = now;
        }
        return value_;
    }

private:
    uint64_t version_ = 0;
    T value_{};
};

/// A deep copy of `original` (an object in a scene or a prefab template) with its components and
/// children, placed under `parent` (or at the root of the active scene) with the original's local
/// pose. References between objects inside the copy point into the copy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
Component* InstantiateComponent(const Component* original, Transform* parent);
/// A deep copy of `original` that belongs to no scene, so nothing in it wakes up; prefab loaders
/// expand nested templates with it. References inside the copy point into the copy.
std::unique_ptr<GameObject> CloneDetached(const GameObject* original);
/// Copies the object of `originalComponent` and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    return static_cast<T*>(InstantiateComponent(originalComponent, parent));
}

/// Every root object of the loaded scenes, the persistent ones last (for searches).
std::vector<GameObject*> AllRootObjects();

/// The first component of type T in the loaded scenes (active objects only, unless asked).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* root : AllRootObjects())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}
/// Every component of type T in the loaded scenes, in scene and hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* root : AllRootObjects())
        for (T* c : root->GetComponentsInChildren<T>(includeInactive))
            out.push_back(c);
    return out;
}

/// Removes the object (with its children) or component at the end of the frame, or after
/// `delay` seconds of game time.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component);
/// Destroys at once, for tearing down templates and tests; never call it from game code.
void DestroyImmediate(GameObject* object);
/// Keeps a root object (and its children) alive across single scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace qv
