#pragma once
// The build tile's progress ring: a flat ring lying on the plot, filled clockwise (seen from
// above) from the far side, drawn by the MeshFilter on the same object. The empty track under it
// is a separate plain ring.
#include <memory>

#include "engine/core/component.h"

namespace qv {
struct Mesh;
}

namespace game {

class ProgressRing : public qv::Component {
    QV_COMPONENT(ProgressRing)
public:
    /// 0..1; values outside are clamped when drawn.
    float fillAmount = 0;
    float innerRadius = 1.6f;
    float outerRadius = 2.1f;
    /// Segments of the whole circle (a partly filled ring uses its share of them).
    int segments = 48;

    /// Redraws the mesh if the fill or the shape changed.
    void Refresh();
    void Awake() override;
    void LateUpdate() override { Refresh(); }

private:
    std::shared_ptr<qv::Mesh> mesh_;
    float drawnFill_ = -1, drawnInner_ = -1, drawnOuter_ = -1;
    int drawnSegments_ = -1;
};

}  // namespace game
