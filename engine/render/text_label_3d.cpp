/*
 * Places 3D text in the world and decides how visible it is near the view's edge. Place turns text
 * and transform into a layout in font pixels plus a scale to world units; BoxCorners builds the
 * world box from it, BoxOnScreen projects that box, and EdgeFade turns its distance from the edges
 * into an opacity. Enabled labels sit in a shared list.
 */
#include "engine/render/text_label_3d.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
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

// registryIndex_ is not copied, being the original's place in the list. A new setting must be
// added here by hand.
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
    // The list holds raw pointers, so a destroyed label must leave it.
    OnDisable();
}

TextLabel3D::Placement TextLabel3D::Place(const Font& font, Vec3 camRight, Vec3 camUp) const {
    Placement p;
    const Transform* tr = transform();
    p.right = faceCamera ? camRight : tr->right();
    p.up = faceCamera ? camUp : tr->up();
    p.origin = tr->position();
    p.scale = size * tr->lossyScale().y / font.LineHeight(kLayoutPixels);
    p.extent = font.Measure(text, kLayoutPixels);
    // Alignment 0 starts the text at the origin, 0.5 centres it and 1 ends it there.
    p.topLeft = {-p.extent.x * alignment, font.LineHeight(kLayoutPixels) * 0.5f};
    return p;
}

std::array<Vec3, 4> TextLabel3D::BoxCorners(const Camera& camera) const {
    auto font = Font::Default(bold);
    const Vec3 origin = transform()->position();
    if (!font || text.empty()) return {origin, origin, origin, origin};
    const Transform* cam = camera.transform();
    const Placement p = Place(*font, cam->right(), cam->up());
    // Includes the outline, which is drawn that far outside the glyphs.
    const float rim = outline ? kOutlinePixels : 0.f;
    const Vec2 lo{p.topLeft.x - rim, p.topLeft.y - p.extent.y - rim};
    const Vec2 hi{p.topLeft.x + p.extent.x + rim, p.topLeft.y + rim};
    auto at = [&](float x, float y) { return p.origin + (p.right * x + p.up * y) * p.scale; };
    return {at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y)};
}

TextLabel3D::ScreenBox TextLabel3D::BoxOnScreen(const Camera& camera) const {
    ScreenBox box;
    if (text.empty()) return box;
    box.min = Vec2(1e9f);
    box.max = Vec2(-1e9f);
    box.inFront = true;
    for (const Vec3& corner : BoxCorners(camera)) {
        Vec3 p = camera.WorldToScreenPoint(corner);
        // One corner at or behind the near plane is enough, as its projection would be
        // meaningless.
        if (p.z <= camera.nearClipPlane) box.inFront = false;
        box.min = glm::min(box.min, Vec2(p));
        box.max = glm::max(box.max, Vec2(p));
    }
    return box;
}

float TextLabel3D::EdgeFade(const Camera& camera) const {
    const ScreenBox box = BoxOnScreen(camera);
    if (!box.inFront) return 0;
    const Vec2 view = camera.pixelSize();
    float bottom = 0, top = view.y;
    if (!camera.targetTexture) {
        bottom = float(Screen::reservedBottom());
        top -= float(Screen::reservedTop());
    }
    const float margin =
        std::min({box.min.x, box.min.y - bottom, view.x - box.max.x, top - box.max.y});
    // Gone by the time any of it would touch the edge; whole again this far inside.
    const float band = 0.04f * std::min(view.x, view.y);
    return band > 0 ? std::clamp(margin / band, 0.f, 1.f) : 0.f;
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
