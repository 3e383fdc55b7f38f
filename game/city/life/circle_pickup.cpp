/*
 * Places copies of a prefab evenly on a horizontal circle and keeps them turning. The object hides
 * itself on waking and comes back with the city-entry event, whose handler calls Init to roll the
 * odds and fill the list. Update stays idle until a successful roll has set refreshed. No angle is
 * stored: each frame turns the pickups on from where they stand.
 */
#include "game/city/life/circle_pickup.h"

#include <cmath>

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace game {

QV_REFLECT(CirclePickup) {
    t.Field("prefab", &CirclePickup::prefab)
        .Field("rotationSpeed", &CirclePickup::rotationSpeed)
        .Field("selfRotationSpeed", &CirclePickup::selfRotationSpeed)
        .Field("radius", &CirclePickup::radius)
        .Field("num", &CirclePickup::num)
        .Field("odds", &CirclePickup::odds)
        .Field("objects", &CirclePickup::objects)
        .Field("refreshed", &CirclePickup::refreshed);
}

qv::Vec3 CirclePickup::SlotPosition(const qv::Vec3& centre, float radius, int32_t i,
                                    int32_t count) {
    // The angle runs from the x axis towards z, in radians. With count 4, slot 1 is at 90 degrees,
    // so it lies one radius along z from the centre. A count of 0 would divide by zero; Init
    // returns before that.
    const double a = 360.0 / double(count) * double(i) * 3.14159265358979323846 / 180.0;
    return {centre.x + float(std::cos(a)) * radius, centre.y,
            centre.z + float(std::sin(a)) * radius};
}

void CirclePickup::Awake() {
    entry_.Start(this, &CirclePickup::OnSetInCity);
    gameObject()->SetActive(false);
}

void CirclePickup::OnDestroy() {
    entry_.Stop(this, &CirclePickup::OnSetInCity);
}

void CirclePickup::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(true);
    Init();
}

void CirclePickup::Init() {
    if (qv::Random::value() > odds) return;
    refreshed = true;
    if (!prefab || !prefab->root || num <= 0) return;
    const qv::Vec3 centre = transform()->position();
    for (int32_t i = 0; i < num; ++i) {
        qv::GameObject* go =
            qv::Instantiate(prefab->root.get(), SlotPosition(centre, radius, i, num),
                            qv::QuatIdentity, transform());
        objects.emplace_back(go);
        if (qv::Collider* col = go->GetComponent<qv::Collider>()) col->SetEnabled(false);
    }
}

void CirclePickup::Update() {
    if (!refreshed) return;
    const float dt = qv::Time::deltaTime();
    const qv::Vec3 centre = transform()->position();
    const qv::Quat around = qv::Euler(0, rotationSpeed * dt, 0);
    for (const auto& h : objects) {
        qv::GameObject* go = h.Get();
        if (!go) continue;
        qv::Transform* t = go->transform();
        // Rotating the offset from the centre keeps its length, so the ring holds its radius. At
        // 10 degrees per second a full circle takes 36 seconds.
        t->SetPosition(centre + around * (t->position() - centre));
        t->SetRotation(around * t->rotation());
        t->Rotate({0, selfRotationSpeed * dt, 0});
    }
}

}  // namespace game
