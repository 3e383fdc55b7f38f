#pragma once
// A coloured, optionally textured rectangle: plain, nine-sliced or partly filled.
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace qv {

class Image final : public Graphic {
    QV_COMPONENT(Image)
public:
    enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    /// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { Origin0 = 0, Origin1 = 1, Origin2 = 2, Origin3 = 3 };

    /// None draws the colour alone.
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    /// 0..1.
    float fillAmount = 1;
    bool fillClockwise = true;
    /// Fits the sprite's proportions inside the rectangle (simple and filled images).
    bool preserveAspect = false;

    void Populate(const UiDrawContext& ctx) const override;

    /// The part of `rect` the sprite covers once its proportions are kept.
    Rect AspectFitted(const Rect& rect) const;
    /// The filled area as convex polygons of up to four points in normalised coordinates of the
    /// rectangle (0,0 = lower left), counter-clockwise. Exposed for tests and hit shapes.
    static std::vector<std::array<Vec2, 4>> FillPolygons(FillMethod method, int origin,
                                                         float amount, bool clockwise);
};

}  // namespace qv
