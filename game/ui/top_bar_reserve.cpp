/*
 * Keeps the screen's reserved top in step with the element's lower edge until it is disabled.
 */
#include "game/ui/top_bar_reserve.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/rect_transform.h"

namespace game {

QV_REFLECT(TopBarReserve) {}

void TopBarReserve::LateUpdate() {
    auto* rt = GetComponent<qv::RectTransform>();
    if (!rt) return;
    const float bottom = rt->ScreenRect().min().y;
    // Y grows upward: height 1000 and bottom 899.5 reserve 101 pixels, rounded up.
    qv::Screen::SetReservedTop(int(std::ceil(float(qv::Screen::height()) - bottom)));
}

void TopBarReserve::OnDisable() {
    qv::Screen::SetReservedTop(0);
}

}  // namespace game
