/*
 * Carries one payment along its arc and reports it on landing. SetAddGradeEvent supplies the
 * receiver and the amount, SetPoint launches the flight, and Update then moves the object until
 * flightDuration is reached and Arrive makes the call. Update does nothing while startUpdate is
 * false.
 */
#include "game/city/build/pickup_absorption.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "game/city/build/flight_curve.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(PickupAbsorption) {
    t.Field("startPoint", &PickupAbsorption::startPoint)
        .Field("endPoint", &PickupAbsorption::endPoint)
        .Field("controlPoint", &PickupAbsorption::controlPoint)
        .Field("flightDuration", &PickupAbsorption::flightDuration)
        .Field("flightTime", &PickupAbsorption::flightTime)
        .Field("headModel", &PickupAbsorption::headModel)
        .Field("addGrade", &PickupAbsorption::addGrade)
        .Field("startUpdate", &PickupAbsorption::startUpdate);
}

void PickupAbsorption::Start() {
    qv::GameObject* head = headModel.Get();
    if (!head || ShopManager::ShuttingDown()) return;
    ShopManager* shop = ShopManager::Instance();
    auto material = shop ? ShopManager::GetSkinMaterial(shop->CurrentSkin()) : nullptr;
    if (!material) return;
    if (auto* renderer = head->GetComponent<qv::MeshRenderer>()) renderer->SetMaterial(material);
}

// A null transform keeps the point already stored. The bow is along world x only: from (0,0,0) to
// (0,0,10) the ends become (0,1,0) and (0,0.3,10), about 10.02 apart, so the control point lies at
// z 5 with x near 9.02 or -9.02, give or take 0.5.
void PickupAbsorption::SetPoint(qv::Transform* startP, qv::Transform* endP) {
    if (startP) startPoint = startP->position() + qv::Vec3(0, 1, 0);
    if (endP) endPoint = endP->position() + qv::Vec3(0, 0.3f, 0);
    const float d = glm::distance(startPoint, endPoint);
    controlPoint = (startPoint + endPoint) * 0.5f;
    const float side = qv::Random::value() > 0.5f ? 1.f : -1.f;
    controlPoint.x += side * 0.9f * d + qv::Random::Range(-0.5f, 0.5f);
    flightTime = 0;
    startUpdate = true;
    transform()->SetPosition(startPoint);
    gameObject()->SetActive(true);
}

void PickupAbsorption::SetAddGradeEvent(AddGradeCall call, int32_t _addGrade) {
    addGradeEvent = std::make_shared<AddGradeCall>(std::move(call));
    addGrade = _addGrade;
}

void PickupAbsorption::Update() {
    if (!startUpdate) return;
    // With a flightDuration of 0 the first step arrives and FlightT gives 1, so the object lands
    // exactly on endPoint.
    const bool arrived = StepFlight(flightTime, flightDuration, qv::Time::deltaTime());
    transform()->SetPosition(
        FlightPoint(startPoint, controlPoint, endPoint, FlightT(flightTime, flightDuration)));
    if (arrived) Arrive();
}

void PickupAbsorption::Arrive() {
    // Cleared before the call, so the arrival is reported once and a SetPoint made inside the call
    // is not undone.
    startUpdate = false;
    // Held by value: the call may destroy this object.
    if (std::shared_ptr<AddGradeCall> call = addGradeEvent)
        if (*call) (*call)(gameObject(), addGrade);
}

}  // namespace game
