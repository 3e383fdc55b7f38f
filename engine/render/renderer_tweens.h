#pragma once
// Tweens of render components (the colour of a renderer fading or flashing).
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qv {

class MeshRenderer;

/// Animates the renderer's colour override from its current colour to `color`. The tween
/// targets the renderer, so it stops silently when the renderer is destroyed.
Tween TweenRendererColor(MeshRenderer* renderer, const Color& color, float duration);

}  // namespace qv
