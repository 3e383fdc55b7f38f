#include "engine/render/text_label_3d.h"

#include "engine/core/reflection_json.h"
#include "engine/render/registry.h"

namespace qv {

QV_REFLECT(TextLabel3D) {
    t.Field("text", &TextLabel3D::text)
        .Field("color", &TextLabel3D::color)
        .Field("size", &TextLabel3D::size)
        .Field("bold", &TextLabel3D::bold)
        .Field("outline", &TextLabel3D::outline)
        .Field("outlineColor", &TextLabel3D::outlineColor)
        .Field("faceCamera", &TextLabel3D::faceCamera)
        .Field("alignment", &TextLabel3D::alignment);
}

namespace {
std::vector<TextLabel3D*>& Labels() {
    static std::vector<TextLabel3D*> list;
    return list;
}
}  // namespace

TextLabel3D::TextLabel3D(const TextLabel3D& o)
    : Component(o),
      text(o.text),
      color(o.color),
      size(o.size),
      bold(o.bold),
      outline(o.outline),
      outlineColor(o.outlineColor),
      faceCamera(o.faceCamera),
      alignment(o.alignment) {}
TextLabel3D::~TextLabel3D() {
    OnDisable();
}

const std::vector<TextLabel3D*>& TextLabel3D::all() {
    return Labels();
}
void TextLabel3D::OnEnable() {
    detail::RegistryAdd(Labels(), this, [](TextLabel3D* l) -> int& { return l->registryIndex_; });
}
void TextLabel3D::OnDisable() {
    detail::RegistryRemove(Labels(), this,
                           [](TextLabel3D* l) -> int& { return l->registryIndex_; });
}

}  // namespace qv
