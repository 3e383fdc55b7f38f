#pragma once
// The claim button standing over an ad tile: a panel in the world, so a tap on the screen is
// traced into the scene and reaches the tile when it lands on the panel's collider.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class BuildTile;

class ClaimButton : public qv::Component {
    QV_COMPONENT(ClaimButton)
public:
    /// Whose OnClaimButton a tap calls.
    qv::Handle<BuildTile> tile;

    /// The screen point (pixels, origin bottom left) lands on this panel.
    bool Hit(float x, float y) const;
    void Update() override;
};

}  // namespace game
