/*
 * Exposes a light's fields to reflection and keeps the list of enabled lights, which OnEnable and
 * OnDisable update through each light's stored index.
 */
#include "engine/render/light.h"

#include "engine/core/reflection_json.h"
#include "engine/render/registry.h"

namespace qv {

QV_REFLECT(Light) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity);
}

namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

const std::vector<Light*>& Light::all() {
    return Lights();
}
void Light::OnEnable() {
    detail::RegistryAdd(Lights(), this, [](Light* l) -> int& { return l->registryIndex_; });
}
void Light::OnDisable() {
    detail::RegistryRemove(Lights(), this, [](Light* l) -> int& { return l->registryIndex_; });
}
// A light destroyed while enabled would otherwise leave a dangling pointer in the list.
Light::~Light() {
    OnDisable();
}

}  // namespace qv
