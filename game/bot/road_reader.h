#pragma once
// Reads the live level road the way a player reads it from the screen: every gate, obstacle and
// pickup still standing, where it stands, how wide it is and what its label says; and where the
// road's centre runs.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/bot/line_planner.h"

namespace game {
class Road;
}

namespace game::bot {

/// Bonus gems behind an entry portal, as the planner counts them.
constexpr int kPortalGems = 18;
/// Beyond this z the body is in the bonus area (the portal carries it a thousand units on).
constexpr float kBonusAreaZ = 900;

struct RoadView {
    PlanInput input;
    /// Centre-line samples (x, z) of the solid road parts, by z.
    std::vector<qv::Vec2> centre;
    float bonusCentreX = 0;
    /// Half the width of the narrowest solid road part.
    float halfWidth = 3;

    /// `x` moved onto the road at distance `z`, `keep` inside its edge: where the body may stand
    /// while it runs towards a row further ahead (the road bends under a line aimed at it).
    float OnRoad(float x, float z, float keep) const;
};

/// Reads a level's road again and again as the body runs along it. The elements and the centre
/// line are found once per road (the level holds thousands of scenery objects to look past);
/// each read then only asks the elements found where they stand and whether they still do.
class RoadReader {
public:
    /// The elements of `road` ahead of `position` that can still be touched, and the centre
    /// line. Inside the bonus area only its own elements count, outside it only the road's.
    RoadView Read(Road& road, const qv::Vec3& position);

    /// What the reader keeps of an element between reads: its class, found once, and its
    /// trigger's place and width, worked out again only when the object or its box moved.
    struct Element {
        qv::Handle<qv::Component> component;
        /// Its class as the planner's kinds name it; a portal, the one harmless element read, is
        /// `Harmless` here.
        ElementKind kind = ElementKind::Gem;
        bool placed = false;   // the fields below hold
        uint32_t version = 0;  // of the object's transform when placed
        qv::Vec3 boxCenter{0, 0, 0}, boxSize{0, 0, 0};
        qv::Vec3 at{0, 0, 0};
        float halfWidth = 0;
    };

private:
    void Index(Road& road);

    qv::Handle<Road> road_;
    std::vector<qv::Vec2> centre_;
    float halfWidth_ = 3;
    std::vector<Element> elements_;
};

/// Road centre x at z from centre-line samples sorted by z (the nearest end beyond them).
float CentreFromSamples(const std::vector<qv::Vec2>& samples, float z);

}  // namespace game::bot
