/*
 * Turns parsed JSON into a detached tree of GameObjects. ReadObject enters at ReadAny, which sends
 * a node with a "prefab" member to ReadInstance and any other to ReadPlainObject; both come back
 * to ReadAny for their children. They share ctx_, which carries the current JSON pointer, the
 * milder problems and the references still to be connected. A caller reads all its roots first,
 * then calls ResolveReferences on the whole tree, and Flush last, because resolving can add
 * messages of its own.
 */
#include "engine/assets/object_tree_reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world_state.h"

namespace qv {
namespace {

// Deeper trees are refused rather than risking the stack on hostile files.
constexpr int kMaxDepth = 100;
// Compared with the number of PrefabLoadScope objects open on this thread: with 32 open, the next
// nested prefab is refused.
constexpr size_t kMaxPrefabNesting = 32;

// Per thread, because a nested prefab loads on the call stack of the prefab naming it; a load on
// another thread must not look like a cycle.
thread_local std::vector<std::string> prefabsLoading;

// The parent takes ownership. The child's pose now depends on a parent, so its transform is marked
// dirty once the parent pointer is set; the move comes last because it empties `child`.
void AttachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    SceneAccess::SetParentPointer(*child, &parent);
    child->transform()->MarkDirty();
    SceneAccess::Children(parent).push_back(std::move(child));
}

// An empty path is the root itself, which is how the override keys "" and "#Type" reach the top of
// an instance. Null when the path leads nowhere.
GameObject* FindInTree(GameObject* root, std::string_view path) {
    if (path.empty()) return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

PrefabLoadScope::PrefabLoadScope(std::string path) {
    prefabsLoading.push_back(std::move(path));
}
// Pops the last entry without looking at it, so scopes must end in the reverse order of their
// creation and on the same thread, as local variables do.
PrefabLoadScope::~PrefabLoadScope() {
    prefabsLoading.pop_back();
}
bool PrefabLoadScope::Contains(const std::string& path) {
    return std::find(prefabsLoading.begin(), prefabsLoading.end(), path) != prefabsLoading.end();
}
size_t PrefabLoadScope::depth() {
    return prefabsLoading.size();
}

ObjectTreeReader::ObjectTreeReader(std::string fileLabel) {
    ctx_.file = std::move(fileLabel);
    // Assets named by fields go through the shared cache, so reading a field can start the load of
    // another file before this tree is finished.
    ctx_.loadAsset = [](const std::type_info& type, const std::string& path) {
        return Resources::Load(type, path);
    };
}

// What is collected here is logged as an error, while ctx_.errors become warnings. A number in
// place of the first scene root gives "Scenes/Boot.json: /roots/0: expected an object".
void ObjectTreeReader::Fail(const std::string& message) {
    failures_.push_back(ctx_.file + ": " + (ctx_.pointer.empty() ? "/" : ctx_.pointer) + ": " +
                        message);
}

std::unique_ptr<GameObject> ObjectTreeReader::ReadObject(const Json& j,
                                                         const std::string& pointer) {
    // The base that the Enter scopes below extend. Only the pointer is reset afterwards: fix-ups
    // and messages pile up over several calls, so that all roots can be read before references are
    // resolved.
    ctx_.pointer = pointer;
    auto result = ReadAny(j, 0);
    ctx_.pointer.clear();
    return result;
}

std::unique_ptr<GameObject> ObjectTreeReader::ReadAny(const Json& j, int depth) {
    if (!j.is_object()) {
        Fail("expected an object");
        return nullptr;
    }
    // The root has depth 0, so depth 100 is still read and 101 is refused. Levels inside a copied
    // prefab are not counted here, only those written in this JSON.
    if (depth > kMaxDepth) {
        Fail("objects nested more than " + std::to_string(kMaxDepth) + " deep");
        return nullptr;
    }
    return j.contains("prefab") ? ReadInstance(j, depth) : ReadPlainObject(j, depth);
}

std::unique_ptr<GameObject> ObjectTreeReader::ReadPlainObject(const Json& j, int depth) {
    auto go = std::make_unique<GameObject>();
    // A missing name is reported, but the object is still built, so its components and children
    // are not lost with it.
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        auto scope = ctx_.Enter("name");
        ctx_.Error("an object needs a name");
    }
    for (auto& [key, value] : j.items()) {
        // Held back so that the object's own properties are set before its components and children
        // are read, wherever these stand in the JSON.
        if (key == "components" || key == "children") continue;
        auto scope = ctx_.Enter(key);
        if (!ReadObjectProperty(*go, key, value)) ctx_.Error("unknown member");
    }
    if (auto it = j.find("components"); it != j.end()) {
        auto scope = ctx_.Enter("components");
        ReadComponents(*go, *it);
    }
    if (auto it = j.find("children"); it != j.end()) {
        auto scope = ctx_.Enter("children");
        ReadChildren(*go, *it, depth);
    }
    return go;
}

// name, tag, layer, active and the local pose; false for any other key. A bad value keeps what the
// object had.
bool ObjectTreeReader::ReadObjectProperty(GameObject& go, const std::string& key,
                                          const Json& value) {
    Transform* t = go.transform();
    if (key == "name") {
        ReadValue(go.name, value, ctx_);
    } else if (key == "tag") {
        ReadValue(go.tag, value, ctx_);
    } else if (key == "layer") {
        // The setter runs even after a failed read, so the local starts from the current value;
        // starting from a constant would let a bad value overwrite the layer. Active, position and
        // scale work the same way.
        int layer = go.layer();
        ReadValue(layer, value, ctx_);
        go.SetLayer(layer);
    } else if (key == "active") {
        bool active = go.activeSelf();
        ReadValue(active, value, ctx_);
        go.SetActive(active);
    } else if (key == "position") {
        Vec3 p = t->localPosition();
        ReadValue(p, value, ctx_);
        t->SetLocalPosition(p);
    } else if (key == "rotation") {
        // There is no current set of angles to start from here, so the rotation is replaced only
        // when all three numbers were read.
        Vec3 e{0, 0, 0};
        if (ReadVecN(&e.x, 3, value, ctx_)) t->SetLocalRotation(Euler(e));
    } else if (key == "scale") {
        Vec3 s = t->localScale();
        ReadValue(s, value, ctx_);
        t->SetLocalScale(s);
    } else {
        return false;
    }
    return true;
}

void ObjectTreeReader::ReadComponents(GameObject& go, const Json& list) {
    if (!list.is_array()) {
        ctx_.Error("expected an array of components");
        return;
    }
    // An unusable entry is skipped and the rest are still read. The index is the one in the JSON,
    // so later messages keep pointing at the right entry.
    for (size_t i = 0; i < list.size(); ++i) {
        auto scope = ctx_.Enter(std::to_string(i));
        const Json& j = list[i];
        if (!j.is_object()) {
            ctx_.Error("expected a component object");
            continue;
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            Fail("a component needs a \"type\" naming its class");
            continue;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        if (typeName == "Transform") {
            ctx_.Error("every object has its transform; set position, rotation and scale instead");
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) {
            Fail("unknown component type \"" + typeName + "\"");
            continue;
        }
        if (!type->create) {
            Fail("component type \"" + typeName + "\" cannot be created from data");
            continue;
        }
        auto component = type->create();
        // Set before AddComponent, so the component joins the object in its final state. A bad
        // value counts as true; without the member, the state that create() gave stands.
        if (auto en = j.find("enabled"); en != j.end()) {
            auto s = ctx_.Enter("enabled");
            bool enabled = true;
            ReadValue(enabled, *en, ctx_);
            component->SetEnabled(enabled);
        }
        // Ownership moves to the object, so the fields are filled through the returned pointer,
        // and not at all when it is null.
        Component* raw = go.AddComponent(std::move(component));
        if (raw) ReadFields(*raw, j, false);
    }
}

// With `fromOverride` the component already exists: "enabled" starts from its present state, and
// "type" has no special meaning but is looked up like any other field.
void ObjectTreeReader::ReadFields(Component& c, const Json& j, bool fromOverride) {
    const TypeInfo& type = c.Type();
    for (auto& [key, value] : j.items()) {
        if (!fromOverride && (key == "type" || key == "enabled")) continue;
        auto scope = ctx_.Enter(key);
        if (fromOverride && key == "enabled") {
            bool enabled = c.enabled();
            ReadValue(enabled, value, ctx_);
            c.SetEnabled(enabled);
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            ctx_.Error("unknown field");
            continue;
        }
        // Reading a field may append fix-ups, so its share is the half-open range from this size
        // to the size afterwards. With 4 recorded before and a list of 2 references read, the
        // range is {4, 6}.
        size_t before = ctx_.fixups.size();
        if (fromOverride) {
            // A second read of that field blanks entries 4 and 5. They are not erased, because
            // that would shift the indices kept for other fields; ResolveReferences skips null
            // handles.
            auto it = overridden_.find({&c, field});
            if (it != overridden_.end())
                for (size_t i = it->second.first; i < it->second.second; ++i)
                    ctx_.fixups[i].handle = nullptr;
        }
        field->read(&c, value, ctx_);
        if (fromOverride) overridden_[{&c, field}] = {before, ctx_.fixups.size()};
    }
}

void ObjectTreeReader::ReadChildren(GameObject& go, const Json& list, int depth) {
    if (!list.is_array()) {
        ctx_.Error("expected an array of objects");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        auto scope = ctx_.Enter(std::to_string(i));
        // A child that cannot be built is left out and its siblings are still read; the reason has
        // been collected by then.
        if (auto child = ReadAny(list[i], depth + 1)) AttachChild(go, std::move(child));
    }
}

std::unique_ptr<GameObject> ObjectTreeReader::ReadInstance(const Json& j, int depth) {
    // The const operator[] of the JSON library requires the key to exist, so this may be called
    // only after ReadAny has seen "prefab".
    const Json& ref = j["prefab"];
    if (!ref.is_string() || ref.get_ref<const std::string&>().empty()) {
        auto scope = ctx_.Enter("prefab");
        Fail("expected the resource path of a prefab");
        return nullptr;
    }
    const std::string& path = ref.get_ref<const std::string&>();
    // Must come before Resources::Load: a prefab that is still loading is not in the cache yet, so
    // Load could only return none and the message would no longer name the cycle.
    if (PrefabLoadScope::Contains(path)) {
        auto scope = ctx_.Enter("prefab");
        Fail("prefab \"" + path + "\" includes itself");
        return nullptr;
    }
    if (PrefabLoadScope::depth() >= kMaxPrefabNesting) {
        auto scope = ctx_.Enter("prefab");
        Fail("prefabs nested more than " + std::to_string(kMaxPrefabNesting) + " deep");
        return nullptr;
    }
    auto prefab = Resources::Load<Prefab>(path);
    if (!prefab || !prefab->root) {
        auto scope = ctx_.Enter("prefab");
        Fail("prefab \"" + path + "\" is missing or could not be loaded");
        return nullptr;
    }
    // The cached template is shared by all its instances, so changes go into a copy. Properties
    // the JSON leaves out, the name included, keep the template's values.
    std::unique_ptr<GameObject> instance = CloneDetached(prefab->root.get());
    for (auto& [key, value] : j.items()) {
        if (key == "prefab" || key == "overrides" || key == "components" || key == "children")
            continue;
        auto scope = ctx_.Enter(key);
        if (!ReadObjectProperty(*instance, key, value)) ctx_.Error("unknown member");
    }
    // Applied before the extra components and children are added, so override keys can match only
    // what the prefab itself brought along.
    if (auto it = j.find("overrides"); it != j.end()) {
        auto scope = ctx_.Enter("overrides");
        ApplyOverrides(*instance, *it, path);
    }
    if (auto it = j.find("components"); it != j.end()) {
        auto scope = ctx_.Enter("components");
        ReadComponents(*instance, *it);
    }
    if (auto it = j.find("children"); it != j.end()) {
        auto scope = ctx_.Enter("children");
        ReadChildren(*instance, *it, depth);
    }
    return instance;
}

// Keys are paths inside the instance ("" or "Label"), optionally "#Type" for a component's fields.
void ObjectTreeReader::ApplyOverrides(GameObject& instance, const Json& overrides,
                                      const std::string& prefab) {
    if (!overrides.is_object()) {
        ctx_.Error("expected an object of overrides");
        return;
    }
    for (auto& [key, value] : overrides.items()) {
        auto scope = ctx_.Enter(key);
        // "Label#Text" splits into the path "Label" and the type "Text"; "#Text" has an empty path
        // and means the instance's root. Without a '#', substr takes the whole key as the path.
        auto hash = key.find('#');
        std::string path = key.substr(0, hash);
        GameObject* target = FindInTree(&instance, path);
        if (!target) {
            ctx_.Error("prefab \"" + prefab + "\" has no object \"" + path + "\"");
            continue;
        }
        if (!value.is_object()) {
            ctx_.Error("expected an object of overridden values");
            continue;
        }
        if (hash == std::string::npos) {
            for (auto& [prop, v] : value.items()) {
                auto s = ctx_.Enter(prop);
                if (!ReadObjectProperty(*target, prop, v)) ctx_.Error("unknown object property");
            }
            continue;
        }
        std::string typeName = key.substr(hash + 1);
        // The transform is never offered as a component here: its pose is set through the object's
        // position, rotation and scale, as in ReadComponents.
        Component* c = typeName == "Transform" ? nullptr : target->GetComponent(typeName);
        if (!c) {
            ctx_.Error("\"" + (path.empty() ? instance.name : path) + "\" has no component " +
                       typeName);
            continue;
        }
        ReadFields(*c, value, true);
    }
}

// Fix-ups hold raw pointers to handles inside components, so this must run after the last read and
// while those objects are still alive.
void ObjectTreeReader::ResolveReferences(const std::vector<GameObject*>& roots, bool sceneRoots) {
    for (auto& f : ctx_.fixups) {
        if (!f.handle) continue;
        GameObject* go = nullptr;
        if (!sceneRoots) {
            if (!roots.empty() && roots.front()) go = FindInTree(roots.front(), f.path);
        } else if (!f.path.empty()) {
            // "Canvas/Label" looks for a root named "Canvas" and then for "Label" below it;
            // "Canvas" alone is the root itself. The first root of that name decides, even if a
            // later one of the same name has the path.
            auto slash = f.path.find('/');
            std::string_view rootName = std::string_view(f.path).substr(0, slash);
            for (GameObject* r : roots)
                if (r && r->name == rootName) {
                    go = slash == std::string::npos
                             ? r
                             : FindInTree(r, std::string_view(f.path).substr(slash + 1));
                    break;
                }
        }
        // Finding the object is not enough: `pick` must also get the wanted target from it, or the
        // reference counts as unresolved and its handle is left untouched.
        Object* target = go ? f.pick(go, f.typeName) : nullptr;
        if (!target) {
            std::string text = f.typeName.empty() ? f.path : f.path + "#" + f.typeName;
            ctx_.errors.push_back(ctx_.file + ": " + f.pointer + ": unresolved reference \"" +
                                  text + "\"");
            continue;
        }
        f.handle->slot = target->Slot();
        f.handle->generation = target->Generation();
    }
    // Cleared together, because the ranges in overridden_ are indices into the fix-ups and mean
    // nothing once those are gone.
    ctx_.fixups.clear();
    overridden_.clear();
}

void ObjectTreeReader::Flush() {
    // One set serves both lists, so a text already logged as an error is not repeated as a
    // warning.
    std::set<std::string> said;
    for (auto& m : failures_)
        if (said.insert(m).second) Log::Error(m);
    for (auto& m : ctx_.errors)
        if (said.insert(m).second) Log::Warning(m);
    failures_.clear();
    ctx_.errors.clear();
}

}  // namespace qv
