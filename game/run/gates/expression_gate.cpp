#include "game/run/gates/expression_gate.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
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

void ExpressionGate::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    // Spent already: its row partner was taken in the same step.
    if (!gameObject()->activeInHierarchy()) return;
    gameObject()->SetActive(false);
    // The gates of a row meet edge to edge across the road: a body on the seam touches both,
    // and takes the first only. The choice of a row is one gate.
    if (qv::Transform* row = transform()->parent(); row && row->GetComponent<GroupElement>())
        for (int i = 0; i < row->childCount(); ++i) {
            qv::GameObject* g = row->GetChild(i)->gameObject();
            if (g != gameObject() && g->activeSelf() && g->GetComponent<ExpressionGate>())
                g->SetActive(false);
        }
    Player* body = BodyOf(other);
    if (!body) return;
    Apply(*body);
    const bool harmful = Harmful();
    RoadSfx(harmful ? "punch" : "bubble", 1);
    Haptic::MediumImpact();
    if (!harmful) {
        RoadEffect("UpgradeEffect", body->transform(), true);
        CountTask(TaskType());
    }
}

void TallGate::Apply(Player& body) {
    body.CalculateTall(calculation, false);
}

void WeightGate::Apply(Player& body) {
    body.CalculateWeight(calculation, false);
}

}  // namespace game
