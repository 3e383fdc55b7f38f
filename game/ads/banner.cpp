#include "game/ads/banner.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/rect_transform.h"

namespace game {

QV_REFLECT(Banner) {
    t.Method("adjustBannerSize", &Banner::adjustBannerSize);
}

void Banner::Start() {
    // Scene loads keep root objects only: the strip's canvas goes with it.
    qv::DontDestroyOnLoad(transform()->root()->gameObject());
    banner = GetComponent<qv::RectTransform>();
    adjustBannerSize();
}

void Banner::Update() {
    adjustBannerSize();
}

int Banner::ReservedHeight() {
    return int(std::floor(float(qv::Screen::width()) / 6.4f)) + 25;
}

void Banner::adjustBannerSize() {
    // Every screen of the game keeps clear of the strip (their canvases lay out above it), so
    // the banner never covers a button, a price or a label.
    qv::Screen::SetReservedBottom(ReservedHeight());
    if (!banner) return;
    float width = float(qv::Screen::width());
    banner->sizeDelta = {width + 640, float(ReservedHeight())};
}

}  // namespace game
