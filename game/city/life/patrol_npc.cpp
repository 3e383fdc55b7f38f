/*
 * Runs a walker that the player can catch. Awake hides the object, finds its parts and dresses the
 * body. The city-entry event shows it, rolls the size bonus, grows the body by it and sends the
 * agent to its current point, after which Update picks the next point on each arrival. When the
 * player touches it, the same bonus goes to the player and the catch is counted as a task.
 */
#include "game/city/life/patrol_npc.h"

#include <string>

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/city/life/shape_num.h"
#include "game/core/haptic.h"
#include "game/run/animator.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(PatrolNpc) {
    t.Field("patrolPoints", &PatrolNpc::patrolPoints)
        .Field("currentPatrolPointIndex", &PatrolNpc::currentPatrolPointIndex)
        .Field("navMeshAgent", &PatrolNpc::navMeshAgent)
        .Field("model", &PatrolNpc::model)
        .Field("shapeNum", &PatrolNpc::shapeNum)
        .Field("randomGrade", &PatrolNpc::randomGrade)
        .Field("col", &PatrolNpc::col);
}

void PatrolNpc::Awake() {
    entry_.Start(this, &PatrolNpc::OnSetInCity);
    gameObject()->SetActive(false);
    if (!col) col = GetComponent<qv::Collider>();
    if (!navMeshAgent) navMeshAgent = GetComponent<qv::NavMeshAgent>();
    if (!model) model = gameObject()->GetComponentInChildren<Player>(true);
    updateSkinColor();
    updateHat();
    if (ShapeNum* number = shapeNum.Get()) number->shape = model;
}

void PatrolNpc::OnDestroy() {
    entry_.Stop(this, &PatrolNpc::OnSetInCity);
}

void PatrolNpc::updateSkinColor() {
    // Picks skin0 to skin5. Without a body or a material the template's look stays.
    const int k = qv::Random::Range(0, kSkinCount);
    Player* body = model.Get();
    auto material = ShopManager::GetSkinMaterial("skin" + std::to_string(k));
    if (!body || !material) return;
    for (auto& h : body->skinnedMeshes)
        if (qv::SkinnedMeshRenderer* r = h.Get()) r->SetMaterial(material);
    if (qv::Rigidbody* head = body->Head())
        if (auto* r = head->GetComponent<qv::MeshRenderer>()) r->SetMaterial(material);
    // A later flash of the body returns to this skin, not the template's.
    body->savedMaterial = material;
}

void PatrolNpc::updateHat() {
    const int k = qv::Random::Range(0, kHatCount);
    Player* body = model.Get();
    auto hat = ShopManager::GetHatModel("hat" + std::to_string(k));
    qv::Rigidbody* head = body ? body->Head() : nullptr;
    if (!head || !hat || !hat->root) return;
    // Parented to the head, so the hat moves with it.
    qv::Instantiate(hat->root.get(), head->transform());
}

void PatrolNpc::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(true);
    // The number wakes with this object and would hide itself after the event has passed.
    if (ShapeNum* number = shapeNum.Get()) number->gameObject()->SetActive(true);
    // The upper bound is exclusive, hence the + 1: rolls run from 4 to 19. A roll of 12 is passed
    // on as "+12", which adds 0.12 to tall.
    randomGrade = qv::Random::Range(kMinGrade, kMaxGrade + 1);
    Player* body = model.Get();
    if (body) body->CalculateTall("+" + std::to_string(randomGrade), false);
    SetPatrolDestination(currentPatrolPointIndex);
    if (body)
        if (Animator* animator = body->GetAnimator()) animator->SetTrigger("run");
}

void PatrolNpc::SetPatrolDestination(int index) {
    qv::NavMeshAgent* agent = navMeshAgent.Get();
    // The first index comes from the scene, not from Update's wrap-around, so its range is checked
    // here.
    if (!agent || index < 0 || index >= int(patrolPoints.size())) return;
    if (qv::Transform* point = patrolPoints[size_t(index)].Get())
        agent->SetDestination(point->position());
}

void PatrolNpc::Update() {
    qv::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent || patrolPoints.empty()) return;
    // Arrival is judged by the agent's own stopping distance, so the walker need not reach the
    // exact point. The index then wraps: with three points, 2 is followed by 0.
    if (agent->remainingDistance() > agent->stoppingDistance) return;
    currentPatrolPointIndex = (currentPatrolPointIndex + 1) % int32_t(patrolPoints.size());
    SetPatrolDestination(currentPatrolPointIndex);
}

void PatrolNpc::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    // The collider goes off first so that another touch cannot collect the bonus again. The code
    // below still reads randomGrade after Destroy, so it relies on the object not being freed
    // within this call.
    if (qv::Collider* own = col.Get()) own->SetEnabled(false);
    gameObject()->SetActive(false);
    qv::Destroy(gameObject());
    RoadEffect("NovaBlue", other->transform(), true);
    if (Player* player = CurrentPlayer())
        player->CalculateTall("+" + std::to_string(randomGrade), false);
    RoadSfx("levelup", 1);
    CountTask(kCatchTask, 1);
    if (Haptic::Enabled()) Haptic::LightImpact();
}

}  // namespace game
