/*
 * Cuts the body on contact: a prepared piece is shaped like the body, placed at the contact and
 * shown, and then the expression is applied to Tall. The piece copies the bone's shape before the
 * toll changes the body.
 */
#include "game/run/obstacles/cutter.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/haptic.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(Cutter) {
    t.Field("calculation", &Cutter::calculation)
        .Field("fx", &Cutter::fx)
        .Field("col", &Cutter::col);
}

void Cutter::OnEnable() {
    // Preparation runs once, so enabling the cutter again does not hide a piece that a cut has
    // already shown.
    if (prepared_) return;
    prepared_ = true;
    if (qv::SkinnedMeshRenderer* piece = fx.Get()) piece->gameObject()->SetActive(false);
    if (!col) col = GetComponent<qv::Collider>();
}

void Cutter::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    Player* body = BodyOf(other);
    if (!body) return;
    if (qv::SkinnedMeshRenderer* piece = fx.Get()) {
        if (qv::SkinnedMeshRenderer* bone = body->GetBone()) {
            piece->SetBlendShapeWeight(0, bone->GetBlendShapeWeight(0));
            if (bone->material()) piece->SetMaterial(bone->material());
        }
        qv::Transform* t = piece->transform();
        const qv::Vec3 forward = t->forward();
        qv::Vec3 from = t->position();
        if (qv::Rigidbody* head = body->Head()) from = head->transform()->position();
        qv::Vec3 at = other->ClosestPoint(from);
        // The piece is set back half a unit against its forward direction. With forward (0, 0, 1),
        // a contact at z = 10 puts it at 9.5; its height comes from the piece, not from the
        // contact.
        at.x -= forward.x * 0.5f;
        at.z -= forward.z * 0.5f;
        at.y = t->position().y - forward.y * 0.5f;
        t->SetPosition(at);
        piece->gameObject()->SetActive(true);
    }
    body->CalculateTall(calculation, false);
    RoadSfx("tearing", 1);
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    CountTask(6);
    Haptic::LightImpact();
}

}  // namespace game
