#include "game/run/gates/expression_gate.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/text_label_3d.h"
#include "game/core/haptic.h"
#include "game/level/group_element.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"

namespace game {

void ExpressionGate::Reflect(qv::TypeBuilder<ExpressionGate>& t) {
    t.Field("calculation", &ExpressionGate::calculation)
        .Field("calculationTextMesh", &ExpressionGate::calculationTextMesh)
        .Field("red", &ExpressionGate::red)
        .Field("blue", &ExpressionGate::blue)
        .Method("Refresh", &ExpressionGate::Refresh);
}

QV_REFLECT(TallGate) {
    t.Inherit<ExpressionGate>();
}

QV_REFLECT(WeightGate) {
    t.Inherit<ExpressionGate>();
}

bool ExpressionGate::IsHarmful(const std::string& calculation) {
    return calculation.find('/') != std::string::npos || calculation.find('-') != std::string::npos;
}

std::string ExpressionGate::Caption(const std::string& calculation) {
    std::string text = calculation;
    for (char& c : text) {
        if (c == '*') c = 'x';
        if (c == '/') c = ':';
    }
    return text;
}

void ExpressionGate::Refresh() {
    if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return;
    if (qv::TextLabel3D* label = calculationTextMesh.Get()) label->text = Caption(calculation);
    const bool harmful = Harmful();
    if (qv::GameObject* r = red.Get()) r->SetActive(harmful);
    if (qv::GameObject* b = blue.Get()) b->SetActive(!harmful);
}

namespace {

// How far inside a gate's span, across its row, the body's middle is (negative: outside it).
float DepthInside(const ExpressionGate& gate, float bodyX) {
    const qv::Transform* t = gate.transform();
    const auto* box = gate.GetComponent<qv::BoxCollider>();
    const float scale = std::abs(t->localScale().x);
    const float centre = t->localPosition().x + (box ? box->center().x * scale : 0.f);
    const float half = box ? box->size().x * 0.5f * scale : 0.f;
    return half - std::abs(bodyX - centre);
}

}  // namespace

ExpressionGate* ExpressionGate::TakenOfRow(qv::Collider& body) {
    qv::Transform* row = transform()->parent();
    if (!row || !row->GetComponent<GroupElement>()) return this;
    // A body on the seam touches two gates in the same step; the one it takes is the gate its
    // middle is over (the first of the row when it runs right on the seam), whichever touch is
    // heard first.
    const qv::ColliderBounds reach = body.bounds();
    const float bodyX = row->InverseTransformPoint(reach.center).x;
    ExpressionGate* taken = this;
    float deepest = 0;
    bool first = true;
    for (int i = 0; i < row->childCount(); ++i) {
        auto* gate = row->GetChild(i)->GetComponent<ExpressionGate>();
        if (!gate || !gate->gameObject()->activeSelf()) continue;
        const auto* box = gate->GetComponent<qv::BoxCollider>();
        if (gate != this && (!box || !box->enabled() || !box->bounds().Intersects(reach))) continue;
        const float depth = DepthInside(*gate, bodyX);
        if (first || depth > deepest + kSeamTolerance) {
            taken = gate;
            deepest = depth;
        }
        first = false;
    }
    return taken;
}

void ExpressionGate::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    // Spent already: its row partner was taken in the same step.
    if (!gameObject()->activeInHierarchy()) return;
    ExpressionGate* taken = TakenOfRow(*other);
    gameObject()->SetActive(false);
    // The gates of a row meet edge to edge across the road: the choice of a row is one gate.
    if (qv::Transform* row = transform()->parent(); row && row->GetComponent<GroupElement>())
        for (int i = 0; i < row->childCount(); ++i) {
            qv::GameObject* g = row->GetChild(i)->gameObject();
            if (g != gameObject() && g->activeSelf() && g->GetComponent<ExpressionGate>())
                g->SetActive(false);
        }
    Player* body = BodyOf(other);
    if (!body) return;
    taken->Apply(*body);
    const bool harmful = taken->Harmful();
    RoadSfx(harmful ? "punch" : "bubble", 1);
    Haptic::MediumImpact();
    if (!harmful) {
        RoadEffect("UpgradeEffect", body->transform(), true);
        CountTask(taken->TaskType());
    }
}

void TallGate::Apply(Player& body) {
    body.CalculateTall(calculation, false);
}

void WeightGate::Apply(Player& body) {
    body.CalculateWeight(calculation, false);
}

}  // namespace game
