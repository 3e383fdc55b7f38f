#pragma once
// Tweens of UI values. Each targets its widget, so it dies silently with it.
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qv {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

/// Image::fillAmount to `to` (0..1).
Tween TweenFill(Image* image, float to, float duration);
/// Graphic::color to `to`.
Tween TweenColor(Graphic* graphic, Color to, float duration);
/// The alpha of a graphic's colour alone.
Tween TweenFade(Graphic* graphic, float toAlpha, float duration);
/// CanvasGroup::alpha to `to`.
Tween TweenAlpha(CanvasGroup* group, float to, float duration);
/// RectTransform::anchoredPosition to `to`.
Tween TweenAnchoredPos(RectTransform* rect, Vec2 to, float duration);
/// RectTransform::sizeDelta to `to`.
Tween TweenSizeDelta(RectTransform* rect, Vec2 to, float duration);

}  // namespace qv
