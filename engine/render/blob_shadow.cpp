/*
 * Keeps a list of enabled shadows and works out where each one lies and how dark it is. Enabling
 * adds a component to the list, disabling or destroying it takes it out, and the stored index
 * tracks its place there.
 */
#include "engine/render/blob_shadow.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace qv {

QV_REFLECT(BlobShadow) {
    t.Field("size", &BlobShadow::size)
        .Field("opacity", &BlobShadow::opacity)
        .Field("useGroundHeight", &BlobShadow::useGroundHeight)
        .Field("groundHeight", &BlobShadow::groundHeight)
        .Field("offset", &BlobShadow::offset)
        .Field("fadeHeight", &BlobShadow::fadeHeight);
}

namespace {
std::vector<BlobShadow*>& Shadows() {
    static std::vector<BlobShadow*> list;
    return list;
}
}  // namespace

// registryIndex_ is left at -1, since the copy is not in the list until it is enabled itself.
BlobShadow::BlobShadow(const BlobShadow& o)
    : Component(o),
      size(o.size),
      opacity(o.opacity),
      useGroundHeight(o.useGroundHeight),
      groundHeight(o.groundHeight),
      offset(o.offset),
      fadeHeight(o.fadeHeight) {}
BlobShadow::~BlobShadow() {
    OnDisable();
}

const std::vector<BlobShadow*>& BlobShadow::all() {
    return Shadows();
}
void BlobShadow::OnEnable() {
    detail::RegistryAdd(Shadows(), this, [](BlobShadow* b) -> int& { return b->registryIndex_; });
}
void BlobShadow::OnDisable() {
    detail::RegistryRemove(Shadows(), this,
                           [](BlobShadow* b) -> int& { return b->registryIndex_; });
}

Vec3 BlobShadow::GroundPoint() const {
    Vec3 p = transform()->position();
    return {p.x, useGroundHeight ? groundHeight : p.y - offset, p.z};
}

float BlobShadow::CurrentOpacity() const {
    float height = transform()->position().y - GroundPoint().y;
    // An object below the ground height casts no shadow. With opacity 0.45 and fadeHeight 6, a
    // height of 3 gives 0.225. Without useGroundHeight the height equals `offset`, so the fade
    // stays constant.
    if (height < 0) return 0;
    return opacity * (fadeHeight > 0 ? Clamp01(1 - height / fadeHeight) : 1.f);
}

}  // namespace qv
