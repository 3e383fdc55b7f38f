/*
 * Turns an element's distance into a pose on its road. UpdatePosition finds the group and road
 * again from the hierarchy, then uses Position to add up the nested offsets.
 */
#include "game/level/element.h"

#include "engine/core/reflection_json.h"
#include "game/level/group_element.h"
#include "game/level/road_creator/solid_road.h"

namespace game {

void Element::Reflect(qv::TypeBuilder<Element>& t) {
    t.Field("position", &Element::position)
        .Field("groupPath", &Element::groupPath)
        .Field("groupElement", &Element::groupElement)
        .Field("lastPosition", &Element::lastPosition)
        .Field("tmpPos", &Element::tmpPos);
}

// An element at 5 in a group at 20, itself in a group at 100, gives 125.
float Element::Position() const {
    // Groups nest only a few levels deep; the depth guard stops a cycle authored by mistake.
    float sum = position;
    const GroupElement* g = groupElement.Get();
    for (int depth = 0; g && depth < 64; ++depth) {
        sum += g->position;
        g = g->groupElement.Get();
    }
    return sum;
}

void Element::UpdatePosition() {
    if (position < 0) return;
    qv::GameObject* parent = gameObject()->parent();
    groupElement = parent ? parent->GetComponent<GroupElement>() : nullptr;
    // Inside a group the search for the road starts at the group's object.
    const qv::GameObject* from = groupElement ? parent : gameObject();
    groupPath = from ? from->GetComponentInParent<RoadCreator::SolidRoad>(true) : nullptr;
    RoadCreator::SolidRoad* road = groupPath.Get();
    // Returning before lastPosition is written lets a later call place the element once the road
    // is ready.
    if (!road || !road->Initialized || lastPosition == position) return;
    float length = road->Length();
    // Distance becomes a 0..1 fraction: 125 on a road of length 250 gives 0.5, and anything past
    // the end stays at 1. The length test avoids dividing by zero.
    float t = length != 0 ? qv::Clamp01(Position() / length) : 0.f;
    transform()->SetPositionAndRotation(road->GetPointAtTime(t), road->GetDirectionAtTime(t));
    lastPosition = position;
}

}  // namespace game
