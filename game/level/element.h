#pragma once
// A prop placed by its distance along a road part: gates, obstacles, pickups and groups of them.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class GroupElement;
namespace RoadCreator {
class SolidRoad;
}

class Element : public qv::Component {
public:
    static void Reflect(qv::TypeBuilder<Element>& t);

    /// Distance along the road from the start of its part, or from its group's position when it
    /// sits in a group. Negative: the element keeps its authored placement.
    float position = 0;
    /// The solid road it lies on, found by UpdatePosition.
    qv::Handle<RoadCreator::SolidRoad> groupPath;
    /// The group it belongs to, found by UpdatePosition.
    qv::Handle<GroupElement> groupElement;
    /// The `position` at which it was last placed.
    float lastPosition = 0.001f;
    float tmpPos = 0;

    virtual void Init() {}
    /// The player (or another collider) hit the element.
    virtual void OnHit(qv::GameObject* collider) = 0;
    virtual void ManualValidate() {}

    /// Absolute distance along the road: `position` plus the enclosing groups' positions.
    float Position() const;
    float LocalPosition() const { return position; }
    void SetPosition(float p) { position = p; }
    /// Moves the element onto its road at its distance, once the road has been built.
    void UpdatePosition();
};

}  // namespace game
