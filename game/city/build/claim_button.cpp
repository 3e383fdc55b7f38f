/*
 * On a frame in which the pointer goes down, traces the tap into the scene and, if it lands on
 * this panel and the tile still exists, calls the tile's OnClaimButton.
 */
#include "game/city/build/claim_button.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "game/city/build/build_tile.h"
#include "game/city/world_panel_tap.h"

namespace game {

QV_REFLECT(ClaimButton) {
    t.Field("tile", &ClaimButton::tile);
}

bool ClaimButton::Hit(float x, float y) const {
    return TapLandsOnPanel(*this, x, y);
}

void ClaimButton::Update() {
    if (!qv::Input::GetPointerDown()) return;
    const qv::Vec3 at = qv::Input::pointerPosition();
    if (!Hit(at.x, at.y)) return;
    if (BuildTile* t = tile.Get()) t->OnClaimButton();
}

}  // namespace game
