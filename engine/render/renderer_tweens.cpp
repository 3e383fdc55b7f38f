#include "engine/render/renderer_tweens.h"

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"

namespace qv {

Tween TweenRendererColor(MeshRenderer* renderer, const Color& color, float duration) {
    // Handles, not the pointer: the getter and setter may run after the renderer is gone.
    Handle<MeshRenderer> h(renderer);
    return Tweens::To([h] { return h ? h->GetColor() : Colors::White; },
                      [h](Color c) {
                          if (h) h->SetColor(c);
                      },
                      color, duration)
        .SetTarget(renderer);
}

}  // namespace qv
