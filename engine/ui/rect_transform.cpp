/*
 * Computes where a UI element lies, from its anchors, pivot and size, down to window pixels.
 * ComputeLayout climbs to the topmost rectangle, lays it out with TopLayout, then applies
 * ChildLayout on the way back down, multiplying matrices as it goes. The screen queries and rect
 * all go through this walk and keep no result, while the parent and canvas links it follows come
 * from a lookup holder. In an element's own units the pivot is the origin.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace qv {

QV_REFLECT(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {

Mat3 Translation(Vec2 t) {
    Mat3 m(1.f);
    // Matrices are stored by column, so the third column holds the move.
    m[2] = Vec3(t, 1);
    return m;
}

Mat3 Scaling(Vec2 s) {
    Mat3 m(1.f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

// Rotation about z taken from where the local rotation sends the x axis, so a rotation authored
// in any Euler form still turns the element in the screen plane.
Mat3 RotationZ(const Quat& q) {
    Vec3 x = q * Vec3(1, 0, 0);
    float len = std::sqrt(x.x * x.x + x.y * x.y);
    // An x axis pointing straight along z has no direction in the screen plane, so the element
    // stays unturned.
    if (len < 1e-6f) return Mat3(1.f);
    float c = x.x / len, s = x.y / len;
    Mat3 m(1.f);
    m[0] = Vec3(c, s, 0);
    m[1] = Vec3(-s, c, 0);
    return m;
}

Vec2 ScreenSize() {
    return {float(std::max(Screen::width(), 1)), float(std::max(Screen::height(), 1))};
}

}  // namespace

Rect RectTransform::RectIn(const Rect& parent) const {
    // With anchors 0 and 1 in a parent 400 wide, a sizeDelta of -40 gives width 360; with equal
    // anchors the first term vanishes and sizeDelta is the size.
    Vec2 size = (anchorMax - anchorMin) * parent.size() + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Mat3 RectTransform::LocalToParent(const Rect& parent) const {
    // The pivot also picks the point between the anchors: anchors 0 and 1 with pivot 0.5 refer to
    // the parent's middle.
    Vec2 reference = parent.At(anchorMin + (anchorMax - anchorMin) * pivot);
    Vec2 scale{1, 1};
    Quat rotation = QuatIdentity;
    if (Transform* t = transform()) {
        scale = Vec2(t->localScale());
        rotation = t->localRotation();
    }
    // Read from right to left: scaling and turning come before the move, so both happen around the
    // pivot.
    return Translation(reference + anchoredPosition) * RotationZ(rotation) *
           Scaling(scale * effectScale);
}

const RectTransform::Links& RectTransform::links() const {
    return links_.Get([this](Links& found) {
        GameObject* go = gameObject();
        // Ancestors without a rectangle are passed over, so the parent is the nearest one that has
        // one.
        for (GameObject* p = go ? go->parent() : nullptr; p && !found.parent; p = p->parent())
            found.parent = p->GetComponent<RectTransform>();
        found.own = go ? go->GetComponent<Canvas>() : nullptr;
    });
}

RectTransform* RectTransform::parentRect() const {
    return links().parent;
}

Canvas* RectTransform::ownCanvas() const {
    return links().own;
}

Canvas* RectTransform::canvas() const {
    GameObject* go = gameObject();
    if (!go) return nullptr;
    Canvas* c = go->GetComponentInParent<Canvas>(true);
    return c ? c->rootCanvas() : nullptr;
}

UiLayout TopLayout(const RectTransform& rt) {
    UiLayout out;
    Vec2 screen = ScreenSize();
    const Canvas* canvas = rt.ownCanvas();
    if (canvas) {
        // A root canvas always fills the window's safe area (above a reserved strip it keeps clear
        // of), whatever its own anchors say.
        const Rect safe = canvas->area();
        float sf = canvas->scaleFactor();
        Vec2 size = safe.size() / sf;
        out.rect = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
        // The rightmost move puts the lower-left corner at zero, then units become pixels and the
        // result shifts to the area's corner. The object's own scale and rotation play no part
        // here.
        out.toScreen = Translation(safe.min()) * Scaling({sf, sf}) * Translation(rt.pivot * size);
        return out;
    }
    Rect parent{0, 0, screen.x, screen.y};
    out.rect = rt.RectIn(parent);
    out.toScreen = rt.LocalToParent(parent);
    return out;
}

UiLayout ChildLayout(const UiLayout& parent, const RectTransform& child) {
    return {parent.toScreen * child.LocalToParent(parent.rect), child.RectIn(parent.rect)};
}

UiLayout ComputeLayout(const RectTransform& rt) {
    const RectTransform* parent = rt.parentRect();
    if (!parent) return TopLayout(rt);
    return ChildLayout(ComputeLayout(*parent), rt);
}

Rect RectTransform::rect() const {
    return ComputeLayout(*this).rect;
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - offsetMin();
    sizeDelta -= offset;
    // Growing or shrinking alone would also move the upper-right corner; this shift holds it
    // still. With pivot 0.5, raising the offset by 10 takes 10 off the size and moves the pivot by
    // 5.
    anchoredPosition += offset * (Vec2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - offsetMax();
    sizeDelta += offset;
    // The mirror case: shifting by the pivot's share keeps the lower-left corner in place.
    anchoredPosition += offset * pivot;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({left, bottom});
    // Upper-right offsets are measured outwards from the anchor corner, so insets are negated.
    SetOffsetMax({-right, -top});
}

void RectTransform::SetSize(Vec2 size) {
    // Adding the difference leaves the anchors' share alone: a stretched width of 300 set to 250
    // lowers sizeDelta by 50.
    sizeDelta += size - rect().size();
}

Mat3 RectTransform::LocalToScreen() const {
    return ComputeLayout(*this).toScreen;
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    UiLayout l = ComputeLayout(*this);
    Rect r = l.rect;
    return {Apply(l.toScreen, r.min()), Apply(l.toScreen, {r.x + r.width, r.y}),
            Apply(l.toScreen, r.max()), Apply(l.toScreen, {r.x, r.y + r.height})};
}

Rect RectTransform::ScreenRect() const {
    auto c = ScreenCorners();
    Vec2 lo = c[0], hi = c[0];
    // A turned element's extremes can be at any corner, so all four are compared.
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

Vec2 RectTransform::ScreenPosition() const {
    return Apply(LocalToScreen(), {0, 0});
}

Vec2 RectTransform::ScreenToLocal(Vec2 pixels) const {
    return Apply(glm::inverse(LocalToScreen()), pixels);
}

bool RectTransform::ContainsScreenPoint(Vec2 pixels) const {
    UiLayout l = ComputeLayout(*this);
    // Testing in the element's own units follows its rotation, which a test against the bounding
    // box would not.
    return l.rect.Contains(Apply(glm::inverse(l.toScreen), pixels));
}

}  // namespace qv
