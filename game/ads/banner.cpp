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
    qv::DontDestroyOnLoad(gameObject());
    banner = GetComponent<qv::RectTransform>();
    adjustBannerSize();
}

void Banner::adjustBannerSize() {
    if (!banner) return;
    float width = float(qv::Screen::width());
    banner->sizeDelta = {width + 640, std::floor(width / 6.4f) + 25};
}

}  // namespace game
