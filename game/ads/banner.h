#pragma once
// A strip that reserves the banner ad's room at the bottom of the screen.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class RectTransform;
}

namespace game {

class Banner : public qv::Component {
    QV_COMPONENT(Banner)
public:
    qv::Handle<qv::RectTransform> banner;

    void Start() override;
    /// Follows the window: the strip's size, and the room the screens leave free for it.
    void Update() override;
    /// (screen width + 640, whole part of screen width / 6.4 + 25): a 320 x 50 banner stretched
    /// to the screen width, plus a margin.
    void adjustBannerSize();
    /// The strip's height in pixels for the present window width.
    static int ReservedHeight();
};

}  // namespace game
