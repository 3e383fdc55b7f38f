/*
 * Walks an object tree depth first and writes it as JSON with the member names that
 * ObjectTreeReader accepts. WriteObjectTree sets up one WriteContext, which the whole recursion
 * shares so that fields can write references relative to the same root. No "prefab" member is
 * written: an instance comes out as plain objects.
 */
#include "engine/assets/object_tree_writer.h"

#include <nlohmann/json.hpp>

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"

namespace qv {
namespace {

Json Vec3Json(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json WriteObject(const GameObject& go, WriteContext& ctx) {
    Json o = Json::object();
    const Transform* t = go.transform();
    o["name"] = go.name;
    o["tag"] = go.tag;
    o["layer"] = go.layer();
    o["active"] = go.activeSelf();
    o["position"] = Vec3Json(t->localPosition());
    o["rotation"] = Vec3Json(t->localEulerAngles());
    o["scale"] = Vec3Json(t->localScale());
    Json components = Json::array();
    for (auto& c : go.components()) {
        // Must be skipped, since the reader refuses a component of type "Transform".
        if (c.get() == t) continue;  // the pose above is the transform
        const TypeInfo& type = c->Type();
        Json cj = Json::object();
        cj["type"] = type.name;
        cj["enabled"] = c->enabled();
        // Indexing by name creates the member, and the field's writer then fills it in place.
        for (auto& f : type.fields)
            f.write(c.get(), ctx, cj[f.name]);
        components.push_back(std::move(cj));
    }
    o["components"] = std::move(components);
    Json children = Json::array();
    for (auto& child : go.children())
        children.push_back(WriteObject(*child, ctx));
    o["children"] = std::move(children);
    return o;
}

}  // namespace

Json WriteObjectTree(const GameObject& object, const GameObject* root) {
    WriteContext ctx;
    ctx.root = root;
    return WriteObject(object, ctx);
}

}  // namespace qv
