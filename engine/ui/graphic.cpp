/*
 * Turns quads from an element's own units into window pixels and works out the colour they carry.
 */
#include "engine/ui/graphic.h"

#include "engine/core/reflection_json.h"

namespace qv {

QV_REFLECT(Graphic) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void UiDrawContext::Emit(const Vec2 (&local)[4], const Vec2 (&uvs)[4], Color color,
                         const std::shared_ptr<Texture>& texture) const {
    if (!out || color.a <= 0) return;
    Quad2D q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = Apply(layout.toScreen, local[i]);
        q.uvs[i] = uvs[i];
    }
    q.color = color;
    q.texture = texture;
    out->push_back(std::move(q));
}

Color Graphic::FinalColor(Color c, float groupAlpha) const {
    // Group alpha scales only the alpha channel: 0.8 with tint 0.5 and group 0.5 gives 0.2.
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * groupAlpha};
}

}  // namespace qv
