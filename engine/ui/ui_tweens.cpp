/*
 * Builds tweens that move one value of a widget, such as its fill, colour or position, to a
 * target. The public functions supply just a getter and a setter; TweenMember guards both with a
 * handle and ties the tween to the widget.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace qv {

namespace {
// A float member of a widget, read and written through a handle so a tween that outlives
// its widget for a step touches nothing.
template <class W, class V, class Get, class Set>
Tween TweenMember(W* widget, V to, float duration, Get get, Set set) {
    Handle<W> h(widget);
    // The getter must return a V even when the widget is gone, so it gives a default one; the
    // setter then drops whatever is computed from it.
    return Tweens::To(std::function<V()>([h, get] { return h ? get(*h.Get()) : V{}; }),
                      std::function<void(V)>([h, set](V v) {
                          if (h) set(*h.Get(), v);
                      }),
                      to, duration)
        .SetTarget(widget);
}
}  // namespace

Tween TweenFill(Image* image, float to, float duration) {
    return TweenMember(
        image, to, duration, [](Image& i) { return i.fillAmount; },
        [](Image& i, float v) { i.fillAmount = v; });
}

Tween TweenColor(Graphic* graphic, Color to, float duration) {
    return TweenMember(
        graphic, to, duration, [](Graphic& g) { return g.color; },
        [](Graphic& g, Color v) { g.color = v; });
}

// Writes the alpha channel alone, so red, green and blue can change meanwhile. TweenColor writes
// the whole colour and would overwrite this one's alpha.
Tween TweenFade(Graphic* graphic, float toAlpha, float duration) {
    return TweenMember(
        graphic, toAlpha, duration, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float v) { g.color.a = v; });
}

// Fades the elements below the group too, since the canvas walk multiplies its alpha into theirs,
// except under a group that ignores its parents.
Tween TweenAlpha(CanvasGroup* group, float to, float duration) {
    return TweenMember(
        group, to, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float v) { g.alpha = v; });
}

Tween TweenAnchoredPos(RectTransform* rect, Vec2 to, float duration) {
    return TweenMember(
        rect, to, duration, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, Vec2 v) { r.anchoredPosition = v; });
}

Tween TweenSizeDelta(RectTransform* rect, Vec2 to, float duration) {
    return TweenMember(
        rect, to, duration, [](RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, Vec2 v) { r.sizeDelta = v; });
}

}  // namespace qv
