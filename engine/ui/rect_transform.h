#pragma once
// The placement of a UI element inside its parent's rectangle.
#include <array>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace qv {

class Canvas;

/// 2D affine transform (column vectors, glm layout).
using Mat3 = glm::mat3;

/// Sits next to the object's Transform on UI objects; the Transform lends its local scale and its
/// rotation about z, this component gives the rectangle. The anchors are fractions of the
/// parent's rectangle; when they coincide the element has a fixed size (`sizeDelta`), when they
/// differ it stretches with the parent and `sizeDelta` is what it adds. `anchoredPosition` moves
/// the pivot away from the anchor reference point. Everything is computed on demand from the
/// fields, so a change shows in the same frame.
class RectTransform final : public Component {
    QV_COMPONENT(RectTransform)
public:
    bool IsBehaviour() const override { return false; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// Point of the rectangle that anchoredPosition places and that rotation and scale turn around.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    /// Extra scale for press effects; not saved.
    float effectScale = 1;

    /// The rectangle in its own units, relative to the pivot.
    Rect rect() const;
    /// Lower-left and upper-right corners relative to the anchor corners.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    /// Anchors at the parent's corners with the given insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// Sets the size the element has now, whatever its anchors.
    void SetSize(Vec2 size);

    /// Corners in window pixels (origin bottom left): bottom-left, bottom-right, top-right,
    /// top-left.
    std::array<Vec2, 4> ScreenCorners() const;
    /// The bounding box of the corners in window pixels.
    Rect ScreenRect() const;
    /// The pivot in window pixels.
    Vec2 ScreenPosition() const;
    /// A window point in this element's own units (relative to the pivot).
    Vec2 ScreenToLocal(Vec2 pixels) const;
    bool ContainsScreenPoint(Vec2 pixels) const;

    /// The element's units to window pixels.
    Mat3 LocalToScreen() const;
    /// The rectangle of the parent element this one is placed in, or none at the top.
    RectTransform* parentRect() const;
    /// The canvas on this element's own object, or none.
    Canvas* ownCanvas() const;
    Canvas* canvas() const;

    /// The rectangle (own units) this element has inside a parent rectangle of `parent`.
    Rect RectIn(const Rect& parent) const;
    /// Local-to-parent matrix of this element placed in `parent` (a rectangle in parent units).
    Mat3 LocalToParent(const Rect& parent) const;

private:
    struct Links {
        RectTransform* parent = nullptr;
        Canvas* own = nullptr;
    };
    const Links& links() const;
    mutable FoundInTree<Links> links_;
};

/// Where an element is: its rectangle in its own units and those units to window pixels.
struct UiLayout {
    Mat3 toScreen{1.f};
    Rect rect;
};
/// The layout of an element at the top of a UI tree: a root canvas fills the window in canvas
/// units; any other top element is placed in the window rectangle in pixels.
UiLayout TopLayout(const RectTransform& rt);
/// The layout of `child` inside an element laid out as `parent`.
UiLayout ChildLayout(const UiLayout& parent, const RectTransform& child);
/// The layout of any element, from its top down.
UiLayout ComputeLayout(const RectTransform& rt);

/// Applies an affine matrix to a point.
inline Vec2 Apply(const Mat3& m, Vec2 p) {
    Vec3 r = m * Vec3(p, 1);
    return {r.x, r.y};
}

}  // namespace qv
