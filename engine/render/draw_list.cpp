/*
 * Turns the registered mesh renderers into one flat, sorted list of draws for a view. The camera
 * is first copied into a small plain struct, so the culling and sorting work from values alone.
 * Renderers are filtered by state, layer and bounds, and each sub-mesh that is left gets a 64-bit
 * key. Ascending key order is the draw order, so the two key functions decide what is drawn when.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace qv {

DrawView MakeDrawView(const Camera& camera) {
    DrawView v;
    v.viewProjection = camera.viewProjectionMatrix();
    v.eye = camera.transform()->position();
    v.forward = camera.transform()->forward();
    v.cullingMask = camera.cullingMask;
    return v;
}

bool SphereInView(const Mat4& m, const Vec3& c, float r) {
    // Planes of the clip volume from the rows of the matrix (Gribb & Hartmann).
    Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    const Vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1,
                            row3 - row1, row3 + row2, row3 - row2};
    for (const Vec4& p : planes) {
        float len = glm::length(Vec3(p));
        if (len < 1e-12f) continue;
        // The planes are not normalised, so the radius is scaled by the normal's length instead.
        // The test errs towards keeping: a sphere just outside a corner of the volume can still
        // pass.
        if (glm::dot(Vec3(p), c) + p.w < -r * len) return false;
    }
    return true;
}

namespace {

uint64_t OpaqueKey(const Material& m, const Mesh& mesh) {
    // [0][material 31 bits][mesh 32 bits]: grouped by material, then by mesh.
    auto meshBits = uint32_t(mesh.tag.value() * 0x9E3779B1u);
    // The mask keeps bit 63 clear, which puts these keys before the transparent ones. Two meshes
    // with equal hash bits merely lose their grouping.
    return (uint64_t(m.id() & 0x7FFFFFFF) << 32) | meshBits;
}

uint64_t TransparentKey(const Material& m, float distance) {
    // [1][queue 15 bits][inverted distance 32 bits][material 16 bits]: far to near.
    uint32_t bits;
    float d = std::max(distance, 0.f);
    // Bits of non-negative floats sort like integers, and inverting them puts far first: 2.0
    // (0x40000000) becomes 0xBFFFFFFF, below 0xC07FFFFF for 1.0. The clamp is there because a sign
    // bit would read as a huge distance.
    std::memcpy(&bits, &d, sizeof bits);
    auto queue = uint64_t(std::clamp(m.renderQueue + 0x4000, 0, 0x7FFF));
    return (1ull << 63) | (queue << 48) | (uint64_t(~bits) << 16) | (m.id() & 0xFFFF);
}

}  // namespace

void BuildDrawList(const DrawView& view, std::vector<DrawItem>& out) {
    out.clear();
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (!r->visible || r->materials.empty() || !r->isActiveAndEnabled()) continue;
        GameObject* go = r->gameObject();
        if (!(view.cullingMask & (1 << (go->layer() & 31)))) continue;
        auto* filter = go->GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh || mesh->positions.empty()) continue;
        const Mat4& model = go->transform()->localToWorldMatrix();
        Vec3 center = Vec3(model * Vec4(mesh->bounds.center, 1));
        // The largest axis scale keeps the sphere around a stretched mesh: extents (1,1,1) scaled
        // by (1,3,1) give a radius of about 5.2.
        float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                glm::length(Vec3(model[2]))});
        float radius = glm::length(mesh->bounds.extents) * scale;
        // Skinned meshes move outside their rest bounds; never cull them on those.
        if (!r->skinned() && !SphereInView(view.viewProjection, center, radius)) continue;
        size_t subs = std::max<size_t>(mesh->subMeshes.size(), 1);
        for (size_t s = 0; s < subs; ++s) {
            if (s < mesh->subMeshes.size() && mesh->subMeshes[s].empty()) continue;
            // Sub-meshes beyond the material list share its last entry: with two materials,
            // sub-mesh 3 uses material 1.
            const Material* m = r->materials[std::min(s, r->materials.size() - 1)].get();
            if (!m) continue;
            DrawItem item;
            item.renderer = r;
            item.mesh = mesh;
            item.material = m;
            item.subMesh = int(s);
            item.model = model;
            bool transparent = m->transparent || (r->overrideColor && r->color.a < 1);
            item.key = transparent ? TransparentKey(*m, glm::dot(center - view.eye, view.forward))
                                   : OpaqueKey(*m, *mesh);
            out.push_back(item);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
}

}  // namespace qv
