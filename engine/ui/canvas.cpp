/*
 * Works out which part of the window a root canvas fills, how many pixels one of its units takes,
 * and in what order root canvases draw. SafeArea feeds area, which may give up a reserved strip;
 * that area then sets the scale through ScaleFor, and size divides the same area by it. Enabling
 * and disabling maintain a shared registry of handles, which ActiveRootCanvases prunes, filters
 * and sorts.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/rect_transform.h"

namespace qv {

QV_REFLECT(Canvas) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

QV_REFLECT(CanvasScaler) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("clearOfReservedBottom", &CanvasScaler::clearOfReservedBottom)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

namespace {
// Enabled canvases; handles so a destroyed canvas simply drops out.
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> list;
    return list;
}
uint64_t nextSequence = 1;
}  // namespace

float CanvasScaler::ScaleFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Ratios and logarithms need positive sizes, so anything else falls back to scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending in log space keeps a 2x wider and 2x shorter window at scale 1 for match 0.5.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float m = Clamp01(matchWidthOrHeight);
    // A 2160 by 1920 window against a 1080 by 1920 reference has logs 1 and 0: match 0 gives scale
    // 2, match 1 gives 1 and match 0.5 about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

Rect Canvas::SafeArea() {
    const float w = float(std::max(Screen::width(), 1)), h = float(std::max(Screen::height(), 1));
    const SafeInsets in = Screen::safeInsets();
    // Capping the insets and flooring the remainder leaves at least one pixel each way, so later
    // divisions have a usable size.
    const float left = std::min(in.left, w - 1), bottom = std::min(in.bottom, h - 1);
    return {left, bottom, std::max(w - left - in.right, 1.f), std::max(h - bottom - in.top, 1.f)};
}

CanvasScaler* Canvas::scaler() const {
    return scaler_.Get([this](CanvasScaler*& found) { found = GetComponent<CanvasScaler>(); });
}

Rect Canvas::area() const {
    Rect safe = SafeArea();
    CanvasScaler* scaler = this->scaler();
    if (!scaler || !scaler->enabled() || !scaler->clearOfReservedBottom) return safe;
    // The strip sits at the bottom of the safe area; a reserve that would leave less than half
    // of it is not honoured.
    float reserve = std::min(float(Screen::reservedBottom()), std::floor(safe.height / 2));
    // With a safe height of 800, a 300 pixel strip leaves 500, while a 500 pixel strip is cut to
    // 400.
    return {safe.x, safe.y + reserve, safe.width, safe.height - reserve};
}

float Canvas::scaleFactor() const {
    if (CanvasScaler* scaler = this->scaler(); scaler && scaler->enabled())
        return scaler->ScaleFor(area().size());
    return 1;
}

Vec2 Canvas::size() const {
    return area().size() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    GameObject* go = gameObject();
    // The walk goes on past the first canvas it meets, so the topmost one wins.
    for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Enabling again takes a new number, which moves the canvas after its equals in sorting order.
    enableSequence_ = nextSequence++;
    Registry().emplace_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    auto& reg = Registry();
    // Dead handles must go first, because the loop below dereferences each entry.
    std::erase_if(reg, [](const Handle<Canvas>& h) { return !h; });
    std::vector<Canvas*> out;
    for (auto& h : reg)
        if (h->isActiveAndEnabled() && h->isRootCanvas()) out.push_back(h.Get());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSequence_ < b->enableSequence_;
    });
    return out;
}

}  // namespace qv
