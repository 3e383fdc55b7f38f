/*
 * Tracks the live loading cover and sizes its banner strip, going from screen pixels through dp to
 * canvas units.
 */
#include "game/core/loading_panel.h"

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace game {

QV_REFLECT(LoadingPanel) {
    t.Field("CanvasGroup", &LoadingPanel::CanvasGroup)
        .Field("loadingObject", &LoadingPanel::loadingObject)
        .Field("shieldObject", &LoadingPanel::shieldObject)
        .Field("bannerShield", &LoadingPanel::bannerShield)
        .Method("ShowBannerShield", &LoadingPanel::ShowBannerShield);
}

void LoadingPanel::Awake() {
    instance_ = this;
    if (!gameObject()->parent()) qv::DontDestroyOnLoad(gameObject());
}

void LoadingPanel::OnDestroy() {
    // A newer cover may have taken the slot in its Awake; the test keeps an older one from
    // clearing it.
    if (instance_.Get() == this) instance_ = nullptr;
}

float LoadingPanel::BannerHeightPixels(int widthPixels, float dpi) {
    // One dp is one pixel at 160 dpi. A screen 1080 pixels wide at 480 dpi has density 3 and is
    // 360 dp wide, so the height is 50 * 3 = 150 pixels.
    float density = dpi / 160.f;
    float widthDp = float(widthPixels) / density;
    return (widthDp > 720 ? 90.f : 50.f) * density;
}

void LoadingPanel::ShowBannerShield() {
    qv::RectTransform* strip = bannerShield.Get();
    if (!strip) return;
    float pixels = BannerHeightPixels(qv::Screen::width(), qv::Screen::dpi());
    // The strip is laid out in canvas units; convert so that it covers exactly the banner.
    qv::Canvas* canvas = strip->canvas();
    // Without a canvas or a positive scale, one pixel counts as one unit; at scale 2, 150 pixels
    // become 75 units.
    float unitsPerPixel = canvas && canvas->scaleFactor() > 0 ? 1.f / canvas->scaleFactor() : 1.f;
    strip->sizeDelta.y = pixels * unitsPerPixel;
    strip->gameObject()->SetActive(true);
}

}  // namespace game
