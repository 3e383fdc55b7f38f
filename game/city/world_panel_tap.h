#pragma once
// A tap on a panel standing in the city: the screen point is traced into the scene and counts
// when it reaches the panel's own collider (a panel popped down to nothing is not there).
namespace qv {
class Component;
}

namespace game {

/// The screen point (pixels, origin bottom left) lands on the collider of `panel`'s object.
bool TapLandsOnPanel(const qv::Component& panel, float x, float y);

}  // namespace game
