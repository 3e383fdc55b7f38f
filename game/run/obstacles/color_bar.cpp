/*
 * Flashes its renderer white on the player's first contact and fades it back to the colour it had,
 * with the collider switched off beforehand so that the flash runs once.
 */
#include "game/run/obstacles/color_bar.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer_tweens.h"
#include "engine/tween/tweens.h"
#include "game/run/gates/road_contact.h"

namespace game {

QV_REFLECT(ColorBar) {
    t.Field("col", &ColorBar::col).Field("mesh", &ColorBar::mesh);
}

void ColorBar::OnEnable() {
    if (!col) col = GetComponent<qv::Collider>();
    if (!mesh) mesh = GetComponent<qv::MeshRenderer>();
}

void ColorBar::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    qv::MeshRenderer* renderer = mesh.Get();
    if (!renderer || !renderer->material()) return;
    // The flash is on this renderer only: the bar's material is shared with its neighbours.
    const qv::Color remembered = renderer->GetColor();
    // White is set only after the current colour has been read, because that colour is where the
    // 0.3 second fade ends.
    renderer->SetColor(qv::Colors::White);
    qv::TweenRendererColor(renderer, remembered, 0.3f).SetEase(qv::Ease::Linear);
}

}  // namespace game
