#pragma once
// Keeps a start-screen panel (the upgrade cards) clear of the first row of the road: the cards
// stand over the road the camera looks down, and on a shorter screen the first gate pair's
// numbers would sit behind them. Each frame the panel goes back to where it was laid out and, if
// the bottom of the first row's labels lies below its top, moves down until they clear, never
// lower than `lowestY`; the elements placed against it (the shop button beside the cards) move
// down as far.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class Camera;
class RectTransform;
class TextLabel3D;
class Transform;
}  // namespace qv

namespace game {

class ClearOfFirstRow : public qv::Component {
    QV_COMPONENT(ClearOfFirstRow)
public:
    /// Canvas units kept between the labels and the panel.
    float gap = 24;
    /// The lowest anchored y the panel may take (it stays above the character and the hint).
    float lowestY = 760;
    /// Elements that keep their place against the panel (moved by as much, in the same units).
    std::vector<qv::Handle<qv::RectTransform>> followers;

    /// The labels of the nearest labelled row of the road ahead of the player (a gate pair's
    /// numbers and kinds); none when there is no player or nothing labelled ahead.
    static std::vector<qv::TextLabel3D*> FirstRowLabels();
    /// The lowest window pixel (origin bottom left) those labels reach as `camera` draws
    /// them; false when none is in view.
    static bool FirstRowBottom(const qv::Camera& camera, float* bottom);

    void Awake() override;
    void LateUpdate() override;

private:
    // The first row found last frame, looked for again only when the player has moved or labels
    // came or went: the search walks every label of the level, the start screen stands still.
    bool RowStillHolds() const;
    qv::Vec2 authored_{0, 0};
    std::vector<qv::Vec2> followersAuthored_;
    std::vector<qv::Handle<qv::TextLabel3D>> row_;
    qv::Handle<qv::Transform> rowBody_;
    qv::Vec3 rowFrom_{0, 0, 0};
    size_t rowLabelCount_ = 0;
    bool rowKnown_ = false;
};

}  // namespace game
