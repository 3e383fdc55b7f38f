/*
 * Builds, searches, copies and removes the trees of objects that make up scenes. Each object owns
 * its components and children through unique pointers, while parent, scene and transform are plain
 * back pointers that must be kept in step with that ownership. Copying goes through ObjectCloner,
 * which first builds a detached tree and then redirects its handles; Place then hooks the tree
 * into a parent or scene. Only after that is the World told to refresh it, so components are never
 * announced half linked. Most searches cover the loaded scenes first and the persistent scene
 * last.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_state.h"

namespace qv {

GameObject::GameObject(std::string n) : GameObject(std::move(n), 1) {}

// Creates the transform itself, so it is always components_[0]; CloneTree relies on this when it
// starts copying at index 1. The count only reserves room and adds no components.
GameObject::GameObject(std::string n, size_t components) : name(std::move(n)) {
    components_.reserve(components);
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components (the transform last, as it came first).
    children_.clear();
    // Popping one at a time fixes the order as newest to oldest, so a component can still reach
    // the ones added before it while it is destroyed.
    while (!components_.empty())
        components_.pop_back();
}

// A child takes its scene from the parent, and ownership moves into the parent's list before the
// World refreshes the new object. Without a parent, the object goes to the active scene or, if
// there is none, to the persistent one.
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

// One inactive ancestor is enough to make the object inactive. The answer is worked out by walking
// up on each call, so nothing cached has to be updated when a flag changes.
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
    // The whole subtree is refreshed, because the descendants' activeInHierarchy depends on this
    // flag although their own flags did not change.
    if (World* w = World::Current()) w->RefreshTree(this);
}

// Takes ownership even when it refuses: a rejected transform is destroyed on return. The back
// pointer and the list entry are set before the World hears of the component, and the raised
// structure version makes every FoundInTree cache search again.
Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    if (dynamic_cast<Transform*>(c.get())) {
        Log::Error("an object has exactly one transform");
        return nullptr;
    }
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    ++structureVersion_;
    if (World* w = World::Current()) w->OnComponentAdded(raw);
    return raw;
}

// Compares the addresses of the type records, so only the exact type matches; a component of a
// derived type is not found here.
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

// Depth first, the object before its children. An inactive object hides its whole subtree, even if
// a child's own flag is on.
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
            // A plain name is looked for at any depth. A path is split at its first slash:
            // "Canvas/Start" needs a root named "Canvas" and passes "Start" to that root's
            // transform. If the path leads to nothing active, the search goes on with the next
            // root.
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

// The result is a snapshot of plain pointers, so callers can walk it while scenes gain or lose
// roots, but it doesn't keep the objects alive.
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
            // Returning false from the visitor ends the walk at the first match. VisitTree hands
            // out const references, hence the cast before the pointer is returned.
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
    ObjectCloner() {
        // The tables are kept from one copy to the next (a level makes hundreds of copies), unless
        // a copy is made while another is (a component whose copy makes copies of its own).
        static thread_local Tables kept;
        tables_ = kept.inUse ? &own_ : &kept;
        tables_->inUse = true;
    }
    ~ObjectCloner() {
        // Only the first mask_ + 1 entries can have been used, so a small copy needn't wipe a
        // table that an earlier large one grew. A mask of 0 means Clone never ran.
        if (mask_ != 0) std::fill_n(tables_->copies.begin(), mask_ + 1, Copy{});
        tables_->copiedComponents.clear();
        tables_->inUse = false;
    }
    ObjectCloner(const ObjectCloner&) = delete;
    ObjectCloner& operator=(const ObjectCloner&) = delete;

    std::unique_ptr<GameObject> Clone(const GameObject* src) {
        // Sized up front: a table of twice the objects copied, so lookups stay short.
        const size_t count = CountObjects(src);
        // The capacity is a power of two so that mask_ can wrap indexes. With 8 objects and
        // components it stays 16; with 9 it must reach 18 and becomes 32. At least half the
        // entries stay free, which guarantees that probing ends.
        size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        if (tables_->copies.size() < capacity) tables_->copies.resize(capacity);
        mask_ = capacity - 1;
        tables_->copiedComponents.reserve(count);
        auto copy = CloneTree(src);
        // Handles that pointed into the original now point into the copy.
        for (Component* comp : tables_->copiedComponents) {
            for (auto& f : comp->Type().fields) {
                if (!f.visitHandles) continue;
                f.visitHandles(comp, [&](HandleBase& h) {
                    // Done after the whole tree is copied, since a handle may point to an object
                    // copied later than its holder. Targets outside the tree, or skipped while
                    // copying, aren't found, and those handles keep their original target.
                    Object* target = Find(h.slot, h.generation);
                    if (!target) return;
                    h.slot = target->Slot();
                    h.generation = target->Generation();
                });
            }
        }
        return copy;
    }
    Object* Mapped(const Object* o) const { return o ? Find(o->Slot(), o->Generation()) : nullptr; }

private:
    // The copy of each original, by the original's identity (slot 0 is never an object's, so it
    // marks a free entry). A handle names its target by the same slot and generation, so a stale
    // one finds nothing.
    struct Copy {
        uint32_t slot = 0;
        uint32_t generation = 0;
        Object* copy = nullptr;
    };
    struct Tables {
        std::vector<Copy> copies;                  // free entries only between copies
        std::vector<Component*> copiedComponents;  // the copies whose handles may need remapping
        bool inUse = false;
    };
    // The product wraps at 32 bits, and the mask then keeps the index inside the part of the table
    // in use.
    size_t Home(uint32_t slot) const { return (slot * 2654435761u) & mask_; }
    // Linear probing: a taken entry sends the search to the next one, wrapping from the last to
    // the first. With a mask of 15, entry 15 is followed by entry 0.
    void Remember(const Object* original, Object* copy) {
        size_t i = Home(original->Slot());
        std::vector<Copy>& copies = tables_->copies;
        while (copies[i].slot != 0)
            i = (i + 1) & mask_;
        copies[i] = Copy{original->Slot(), original->Generation(), copy};
    }
    // Stops at the first free entry, which works because entries are never removed during a copy.
    // A matching slot with another generation means the handle names an earlier holder of that
    // slot, so the result is null.
    Object* Find(uint32_t slot, uint32_t generation) const {
        if (slot == 0) return nullptr;
        const std::vector<Copy>& copies = tables_->copies;
        for (size_t i = Home(slot); copies[i].slot != 0; i = (i + 1) & mask_)
            if (copies[i].slot == slot)
                return copies[i].generation == generation ? copies[i].copy : nullptr;
        return nullptr;
    }

    // Counts objects and components alike, as both get a table entry. Those waiting for
    // destruction are included though CloneTree skips them, so the count is an upper bound.
    static size_t CountObjects(const GameObject* g) {
        size_t n = 1 + g->components_.size();
        for (auto& c : g->children_)
            n += CountObjects(c.get());
        return n;
    }
    // Leaves the scene unset throughout the copy and tells the World nothing; Place does both.
    // Each copy is remembered next to its original so that handles can be redirected afterwards.
    std::unique_ptr<GameObject> CloneTree(const GameObject* src) {
        auto dst = std::unique_ptr<GameObject>(new GameObject(src->name, src->components_.size()));
        dst->tag = src->tag;
        dst->layer_ = src->layer_;
        dst->activeSelf_ = src->activeSelf_;
        Remember(src, dst.get());
        const Transform* st = src->transform_;
        Transform* dt = dst->transform_;
        dt->SetLocalPosition(st->localPosition());
        dt->SetLocalRotation(st->localRotation());
        dt->SetLocalScale(st->localScale());
        Remember(st, dt);
        tables_->copiedComponents.push_back(dt);
        dst->children_.reserve(src->children_.size());
        // Starts at 1 because the constructor has already made the transform, whose local pose was
        // copied above.
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component* sc = src->components_[i].get();
            if (sc->destroyPending_) continue;
            auto cc = sc->Clone();
            if (!cc) {
                Log::Error("component ", sc->Type().name, " cannot be copied");
                continue;
            }
            cc->gameObject_ = dst.get();
            Remember(sc, cc.get());
            tables_->copiedComponents.push_back(cc.get());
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
    Tables* tables_;
    Tables own_;
    size_t mask_ = 0;
};

// The copied tree has no scene yet, so under a parent the scene is set on every object in it
// before the World refreshes the tree.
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
        // Converts the requested world rotation to a local one by undoing the parent's. For a
        // parent turned 90 degrees and a request of 120 about the same axis, the local turn is 30.
        // The scale stays the original's.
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
    // The pointer stays valid when the tree is moved into place, as only ownership moves. It is
    // null if the component was skipped while copying, though the object's copy is still placed.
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
    // An object with a scene or parent is owned by that one's list, so the World has to take it
    // out rather than have it deleted here.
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
            // Moving the pointer out first leaves an empty entry, so erasing it doesn't destroy
            // the object. The loop must end here because the erase invalidates its iterator.
            auto owned = std::move(*it);
            roots.erase(it);
            SceneAccess::SetSceneRecursive(*object, to);
            SceneAccess::Roots(*to).push_back(std::move(owned));
            return;
        }
}

}  // namespace qv
