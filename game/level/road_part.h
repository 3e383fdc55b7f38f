#pragma once
// The base of the pieces a level road is chained from. The only concrete piece is the solid road
// (RoadCreator::SolidRoad); the run asks a part where a distance along it lies and which way the
// road faces there.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace game {

class RoadPart : public qv::Component {
public:
    static void Reflect(qv::TypeBuilder<RoadPart>& t);

    /// Road width in world units (the solid road uses it as the half-width of its slab).
    float Width = 3;
    /// The neighbours in the road's chain (set by Road::ValidateLevelPart).
    qv::Handle<RoadPart> Backward;
    qv::Handle<RoadPart> Next;

    /// Builds the part (mesh, element placement).
    virtual void Init() = 0;
    /// World position at `t` (0 at the start of the part, 1 at its end).
    virtual qv::Vec3 GetPointAtTime(float t) = 0;
    /// World rotation facing along the road at `t`.
    virtual qv::Quat GetDirectionAtTime(float t) = 0;
    virtual float Length() const = 0;
    /// World position of the last control point.
    virtual qv::Vec3 EndPoint() const = 0;
    /// World direction in which the road leaves the part.
    virtual qv::Vec3 OutDirection() const = 0;
    virtual bool IsAirLine() const = 0;
    /// The player entered or left the part; nothing by default.
    virtual void Enter() {}
    virtual void Exit() {}

    /// Activates or deactivates the objects of every scenery block under the part, inactive ones
    /// included.
    void SetActiveEnvironment(bool active);
};

}  // namespace game
