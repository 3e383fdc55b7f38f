/*
 * Flips every entry of a list when the player enters, after switching off its own collider.
 * Transmute turns an entry itself with a tween, but moves one through transmuteEvent, whose
 * listener, added in OnEnable, calls SetLocalPosition. Each entry's flag and recorded position
 * live in the list and decide where its next flip goes.
 */
#include "game/run/gates/transmuter.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/core/haptic.h"
#include "game/run/gates/road_contact.h"

namespace game {

QV_REFLECT_STRUCT(TransmuteStruct) {
    t.Field("target", &TransmuteStruct::target)
        .Field("isTransmuted", &TransmuteStruct::isTransmuted)
        .Field("showLocalPosition", &TransmuteStruct::showLocalPosition)
        .Field("localPostion", &TransmuteStruct::localPostion)
        .Field("originalLocalPosition", &TransmuteStruct::originalLocalPosition);
}

QV_REFLECT(Transmuter) {
    t.Field("col", &Transmuter::col)
        .Field("time", &Transmuter::time)
        .Field("transmutes", &Transmuter::transmutes);
}

void Transmuter::OnEnable() {
    if (!col) col = GetComponent<qv::Collider>();
    // Clearing first keeps a repeated enable from stacking a second copy of the listener. It also
    // drops listeners that others added before this enable.
    transmuteEvent.RemoveAllListeners();
    qv::Handle<Transmuter> self(this);
    transmuteEvent.AddListener([self](TransmuteStruct entry, bool isReset) {
        if (Transmuter* t = self.Get()) t->SetLocalPosition(entry, isReset);
    });
}

void Transmuter::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    RoadSfx("dingdong", 1);
    for (TransmuteStruct& entry : transmutes)
        Transmute(entry);
    Haptic::LightImpact();
}

void Transmuter::Transmute(TransmuteStruct& entry) {
    qv::GameObject* target = entry.target.Get();
    if (!target) return;
    // The position is recorded only when leaving the unflipped pose, or the way back would lead to
    // the flipped one. It must happen before Invoke, because the listener works on a copy of the
    // entry.
    if (!entry.isTransmuted) entry.originalLocalPosition = target->transform()->localPosition();
    if (!entry.showLocalPosition)
        qv::Tweens::Rotate(target->transform(), {0, -90, 0}, time).SetEase(qv::Ease::OutBounce);
    // The flag is passed before it is toggled: on a first flip it is false and the target goes to
    // localPostion, on the next it is true and the target returns to originalLocalPosition.
    transmuteEvent.Invoke(entry, entry.isTransmuted);
    entry.isTransmuted = !entry.isTransmuted;
}

void Transmuter::SetLocalPosition(TransmuteStruct entry, bool isReset) {
    if (!entry.showLocalPosition) return;
    if (qv::GameObject* target = entry.target.Get())
        target->transform()->SetLocalPosition(isReset ? entry.originalLocalPosition
                                                      : entry.localPostion);
}

}  // namespace game
