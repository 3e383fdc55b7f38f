#include "engine/core/game_object.h"

#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_state.h"

namespace qv {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components (the transform last, as it came first).
    children_.clear();
    while (!components_.empty())
        components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = owned.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        raw->parent_ = p;
        raw->scene_ = p->scene_;
        p->children_.push_back(std::move(owned));
        raw->transform_->MarkDirty();
        if (World::Current()) World::Current()->RefreshTree(raw);
        return raw;
    }
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) scene = World::Current()->persistentScene();
    return scene->AddRoot(std::move(owned));
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // Systems mirroring the object (its colliders in the physics world) hear it as they hear a
    // move.
    transform_->NotifyListeners();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (World* w = World::Current()) w->RefreshTree(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    if (dynamic_cast<Transform*>(c.get())) {
        Log::Error("an object has exactly one transform");
        return nullptr;
    }
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (World* w = World::Current()) w->OnComponentAdded(raw);
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (&c->Type() == &type) return c.get();
    return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->Type().name == typeName) return c.get();
    return nullptr;
}

static GameObject* FindBelow(GameObject* g, std::string_view name) {
    if (!g->activeSelf()) return nullptr;
    if (g->name == name) return g;
    for (auto& c : g->children())
        if (GameObject* f = FindBelow(c.get(), name)) return f;
    return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* w = World::Current();
    if (!w) return nullptr;
    auto slash = nameOrPath.find('/');
    std::vector<Scene*> scenes = SceneManager::loadedScenes();
    scenes.push_back(w->persistentScene());
    for (Scene* s : scenes) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (slash == std::string_view::npos) {
                if (GameObject* f = FindBelow(root, nameOrPath)) return f;
            } else if (root->activeSelf() && root->name == nameOrPath.substr(0, slash)) {
                Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> AllRootObjects() {
    std::vector<GameObject*> out;
    World* w = World::Current();
    if (!w) return out;
    std::vector<Scene*> scenes = SceneManager::loadedScenes();
    scenes.push_back(w->persistentScene());
    for (Scene* s : scenes)
        if (s->isLoaded())
            for (GameObject* root : s->GetRootGameObjects())
                out.push_back(root);
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* w = World::Current();
    if (!w) return nullptr;
    std::vector<Scene*> scenes = SceneManager::loadedScenes();
    scenes.push_back(w->persistentScene());
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects()) {
            GameObject* found = nullptr;
            root->VisitTree(false, [&](const GameObject& g) {
                if (g.tag == tag) found = const_cast<GameObject*>(&g);
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}

// --- Copying ------------------------------------------------------------------------------

class ObjectCloner {
public:
    std::unique_ptr<GameObject> Clone(const GameObject* src) {
        // Sized up front: rehashing dominated copies of large prefabs.
        const size_t count = CountObjects(src);
        map_.reserve(count);
        copiedComponents_.reserve(count);
        auto copy = CloneTree(src);
        // Handles that pointed into the original now point into the copy.
        for (Component* comp : copiedComponents_) {
            for (auto& f : comp->Type().fields) {
                if (!f.visitHandles) continue;
                f.visitHandles(comp, [&](HandleBase& h) {
                    Object* target = h.GetObject();
                    auto it = map_.find(target);
                    if (it == map_.end()) return;
                    h.slot = it->second->Slot();
                    h.generation = it->second->Generation();
                });
            }
        }
        return copy;
    }
    Object* Mapped(const Object* o) const {
        auto it = map_.find(o);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    static size_t CountObjects(const GameObject* g) {
        size_t n = 1 + g->components_.size();
        for (auto& c : g->children_)
            n += CountObjects(c.get());
        return n;
    }
    std::unique_ptr<GameObject> CloneTree(const GameObject* src) {
        auto dst = std::make_unique<GameObject>(src->name);
        dst->tag = src->tag;
        dst->layer_ = src->layer_;
        dst->activeSelf_ = src->activeSelf_;
        map_[src] = dst.get();
        const Transform* st = src->transform_;
        Transform* dt = dst->transform_;
        dt->SetLocalPosition(st->localPosition());
        dt->SetLocalRotation(st->localRotation());
        dt->SetLocalScale(st->localScale());
        map_[st] = dt;
        copiedComponents_.push_back(dt);
        dst->components_.reserve(src->components_.size());
        dst->children_.reserve(src->children_.size());
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component* sc = src->components_[i].get();
            if (sc->destroyPending_) continue;
            auto cc = sc->Clone();
            if (!cc) {
                Log::Error("component ", sc->Type().name, " cannot be copied");
                continue;
            }
            cc->gameObject_ = dst.get();
            map_[sc] = cc.get();
            copiedComponents_.push_back(cc.get());
            dst->components_.push_back(std::move(cc));
        }
        for (auto& child : src->children_) {
            if (child->destroyPending_) continue;
            auto cc = CloneTree(child.get());
            cc->parent_ = dst.get();
            dst->children_.push_back(std::move(cc));
        }
        return dst;
    }
    std::unordered_map<const Object*, Object*> map_;
    std::vector<Component*> copiedComponents_;  // the copies whose handles may need remapping
};

static GameObject* Place(std::unique_ptr<GameObject> copy, Transform* parent) {
    GameObject* raw = copy.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        SceneAccess::SetSceneRecursive(*raw, p->scene());
        SceneAccess::SetParentPointer(*raw, p);
        SceneAccess::Children(*p).push_back(std::move(copy));
        raw->transform()->MarkDirty();
        if (World::Current()) World::Current()->RefreshTree(raw);
        return raw;
    }
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) scene = World::Current()->persistentScene();
    return scene->AddRoot(std::move(copy));
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    ObjectCloner cloner;
    return Place(cloner.Clone(original), parent);
}

GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    ObjectCloner cloner;
    auto copy = cloner.Clone(original);
    // Position before placing, so Awake already sees the final pose.
    if (parent) {
        copy->transform()->SetLocalPosition(parent->InverseTransformPoint(position));
        copy->transform()->SetLocalRotation(glm::inverse(parent->rotation()) * rotation);
    } else {
        copy->transform()->SetLocalPosition(position);
        copy->transform()->SetLocalRotation(rotation);
    }
    return Place(std::move(copy), parent);
}

std::unique_ptr<GameObject> CloneDetached(const GameObject* original) {
    if (!original) return nullptr;
    ObjectCloner cloner;
    return cloner.Clone(original);
}

Component* InstantiateComponent(const Component* original, Transform* parent) {
    if (!original) return nullptr;
    ObjectCloner cloner;
    auto copy = cloner.Clone(original->gameObject());
    auto* mapped = static_cast<Component*>(cloner.Mapped(original));
    Place(std::move(copy), parent);
    return mapped;
}

void Destroy(GameObject* object, float delay) {
    if (object && World::Current()) World::Current()->QueueDestroy(object, delay);
}

void Destroy(Component* component) {
    if (component && World::Current()) World::Current()->QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
    if (!object) return;
    if (World::Current() && (object->scene() || object->parent())) {
        World::Current()->DestroyNow(object);
        return;
    }
    delete object;  // a detached object nobody owns
}

void DontDestroyOnLoad(GameObject* object) {
    World* w = World::Current();
    if (!object || !w) return;
    if (object->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: ", object->name);
        return;
    }
    Scene* from = object->scene();
    Scene* to = w->persistentScene();
    if (!from || from == to) return;
    auto& roots = SceneAccess::Roots(*from);
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == object) {
            auto owned = std::move(*it);
            roots.erase(it);
            SceneAccess::SetSceneRecursive(*object, to);
            SceneAccess::Roots(*to).push_back(std::move(owned));
            return;
        }
}

}  // namespace qv
