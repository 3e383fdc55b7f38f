/*
 * Works out what to draw for an object: its mesh, its colour and its bone matrices. Renderers join
 * one program-wide list in OnEnable and leave it in OnDisable or on destruction; all() exposes
 * that list. BoneMatrices goes through the object's MeshFilter, so bind poses come from whichever
 * mesh sharedMesh picks.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace qv {

QV_REFLECT(MeshFilter) {
    t.Field("mesh", &MeshFilter::mesh).Field("primitive", &MeshFilter::primitive);
}

QV_REFLECT(MeshRenderer) {
    t.Field("materials", &MeshRenderer::materials)
        .Field("overrideColor", &MeshRenderer::overrideColor)
        .Field("color", &MeshRenderer::color)
        .Field("visible", &MeshRenderer::visible);
}

QV_REFLECT(SkinnedMeshRenderer) {
    t.Inherit<MeshRenderer>()
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("blendShapeWeight", &SkinnedMeshRenderer::blendShapeWeight);
}

// An assigned mesh wins over the name. The lookup is cached by name, so editing `primitive` causes
// a new search; an unknown name is not cached and is searched for on each call.
Mesh* MeshFilter::sharedMesh() const {
    if (mesh) return mesh.get();
    static const std::pair<const char*, PrimitiveKind> kinds[] = {
        {"Box", PrimitiveKind::Box},           {"Cube", PrimitiveKind::Box},
        {"Sphere", PrimitiveKind::Sphere},     {"Capsule", PrimitiveKind::Capsule},
        {"Cylinder", PrimitiveKind::Cylinder}, {"Cone", PrimitiveKind::Cone},
        {"Plane", PrimitiveKind::Plane},       {"Torus", PrimitiveKind::Torus}};
    if (primitive.empty()) return nullptr;
    if (resolved_ && primitive == resolvedName_) return resolved_;
    for (auto& [name, kind] : kinds)
        if (primitive == name) {
            resolvedName_ = primitive;
            resolved_ = Mesh::Primitive(kind).get();
            return resolved_;
        }
    return nullptr;
}

namespace {
std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

// registryIndex_ stays at -1 because the copy is not in the list yet. Materials are shared with
// the original, not cloned.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      materials(o.materials),
      overrideColor(o.overrideColor),
      color(o.color),
      visible(o.visible) {}

MeshRenderer::~MeshRenderer() {
    OnDisable();
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return Renderers();
}
void MeshRenderer::OnEnable() {
    detail::RegistryAdd(Renderers(), this,
                        [](MeshRenderer* r) -> int& { return r->registryIndex_; });
}
void MeshRenderer::OnDisable() {
    // The last entry moves into the freed slot, so the order is not stable: removing A from A, B,
    // C leaves C, B.
    detail::RegistryRemove(Renderers(), this,
                           [](MeshRenderer* r) -> int& { return r->registryIndex_; });
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

Color MeshRenderer::GetColor() const {
    if (overrideColor) return color;
    auto m = material();
    return m ? m->color : Colors::White;
}

void MeshRenderer::SetColor(const Color& c) {
    // Overrides here instead of editing the material, which other renderers may share.
    overrideColor = true;
    color = c;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index == 0) blendShapeWeight = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index == 0 ? blendShapeWeight : 0.f;
}

std::vector<Mat4> SkinnedMeshRenderer::BoneMatrices() const {
    std::vector<Mat4> out;
    auto* filter = GetComponent<MeshFilter>();
    Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh || mesh->bindPoses.empty()) return out;
    Mat4 toLocal = transform()->worldToLocalMatrix();
    size_t n = std::min(mesh->bindPoses.size(), size_t(kMaxBones));
    out.assign(n, Mat4(1));
    // Read the product right to left: mesh space to bone space at binding, then world, then this
    // renderer's space. With 30 bind poses and 10 live bones, 24 matrices come back and the last
    // 14 stay identity.
    for (size_t i = 0; i < n && i < bones.size(); ++i)
        if (Transform* b = bones[i].Get())
            out[i] = toLocal * b->localToWorldMatrix() * mesh->bindPoses[i];
    return out;
}

}  // namespace qv
