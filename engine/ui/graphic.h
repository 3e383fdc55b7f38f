#pragma once
// Base of everything a canvas draws (images, text).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/canvas2d.h"
#include "engine/ui/rect_transform.h"

namespace qv {

/// What a graphic is handed when its canvas is drawn.
struct UiDrawContext {
    UiLayout layout;
    /// Product of the canvas groups above the graphic.
    float groupAlpha = 1;
    std::vector<Quad2D>* out = nullptr;

    /// Appends a quad given in the element's own units (corners bottom-left, bottom-right,
    /// top-right, top-left; a repeated corner makes a triangle).
    void Emit(const Vec2 (&local)[4], const Vec2 (&uvs)[4], Color color,
              const std::shared_ptr<Texture>& texture) const;
};

/// A drawable element with a colour. `raycastTarget` graphics catch the pointer.
class Graphic : public Component {
    QV_COMPONENT(Graphic)
public:
    bool IsBehaviour() const override { return false; }

    Color color = Colors::White;
    bool raycastTarget = true;
    /// Multiplies `color` while drawing (buttons tint their graphic with it); not saved.
    Color tint = Colors::White;

    /// Appends this graphic's quads in painter's order.
    virtual void Populate(const UiDrawContext& ctx) const = 0;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// `c` with the tint and the group alpha applied.
    Color FinalColor(Color c, float groupAlpha) const;
};

}  // namespace qv
