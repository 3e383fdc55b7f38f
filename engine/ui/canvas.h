#pragma once
// The root of a UI tree and how it scales to the window.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace qv {

/// Marks the root of a UI tree drawn over the 3D picture. Root canvases (no canvas above them)
/// fill the window's safe area, so no notch, rounded corner or system bar covers a control; the
/// 3D picture behind still fills the whole window. They draw in `sortingOrder`, lowest first, and
/// among equal orders in the order they were enabled.
class CanvasScaler;

class Canvas final : public Component {
    QV_COMPONENT(Canvas)
public:
    bool IsBehaviour() const override { return false; }

    int sortingOrder = 0;

    /// Canvas units to window pixels (from a CanvasScaler on the same object, else 1).
    float scaleFactor() const;
    /// Size of a root canvas in canvas units (the safe area divided by the scale factor).
    Vec2 size() const;
    /// The window less its safe-area insets, in pixels from the bottom left: what root canvases
    /// fill and scale to.
    static Rect SafeArea();
    /// What this root canvas fills: the safe area, less the reserved bottom strip when it keeps
    /// clear of it (in pixels from the bottom left).
    Rect area() const;
    /// No canvas above this one.
    bool isRootCanvas() const;
    /// The root canvas this one belongs to (itself when it is a root).
    Canvas* rootCanvas() const;

    /// Enabled root canvases in drawing order.
    static std::vector<Canvas*> ActiveRootCanvases();

    /// Gives the canvas a rectangle when it was made without one.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasScaler* scaler() const;
    uint64_t enableSequence_ = 0;
    mutable FoundInTree<CanvasScaler*> scaler_;
};

/// How a canvas maps its units to pixels. Layouts are authored at `referenceResolution`; with
/// ScaleWithScreenSize the canvas scales by the width ratio, the height ratio or a blend of the
/// two in log space (`matchWidthOrHeight` 0 = width, 1 = height), so a 1080-wide layout keeps its
/// proportions on every phone.
class CanvasScaler final : public Component {
    QV_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    /// How ScaleWithScreenSize picks its scale: the blend of `matchWidthOrHeight`, or Expand,
    /// the smaller of the two ratios, so the whole reference layout fits on every window shape
    /// (a tall phone gets more height, a tablet more width, and nothing is cut at an edge).
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };
    bool IsBehaviour() const override { return false; }

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// The canvas lays out in the window above Screen::reservedBottom() (scaled to that area),
    /// so nothing of it lies under the strip kept there.
    bool clearOfReservedBottom = false;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    /// Used by ConstantPixelSize.
    float scaleFactor = 1;

    /// Canvas units to pixels for a window of `screen` pixels.
    float ScaleFor(Vec2 screen) const;
};

}  // namespace qv
