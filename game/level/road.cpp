/*
 * Builds a level's road from the parts below it and answers where the lane runs at a given
 * distance. Init builds the parts first, then samples their centre lines into lane_, applies the
 * theme and limits which scenery is active. LaneAt reads only lane_, so it returns false until
 * Init has run. ValidateLevelPart is a separate authoring path that moves the parts into a chain
 * and does not resample the lane.
 */
#include "game/level/road.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "game/level/environment_part.h"
#include "game/level/road_creator/solid_road.h"
#include "game/level/road_part.h"

namespace game {

QV_REFLECT(Road) {
    t.Field("roadParts", &Road::roadParts)
        .Field("theme", &Road::theme)
        .Field("Length", &Road::Length)
        .Field("playerBornPos", &Road::playerBornPos)
        .Field("environmentParts", &Road::environmentParts)
        .Method("ValidateLevelPart", &Road::ValidateLevelPart)
        .Method("RandomTheme", &Road::RandomTheme);
}

namespace {
// How far past the road's ends its lane still counts (the finish area runs on a little).
constexpr float kLaneMargin = 40;
// Spacing of the lane samples along a part, world units.
constexpr float kLaneStep = 1;
}  // namespace

// Needs built parts, because GetPointAtTime reads the samples made by the part's Init. The points
// are in world space, like the z passed to LaneAt.
void Road::BuildLane() {
    lane_.clear();
    for (RoadCreator::SolidRoad* part :
         gameObject()->GetComponentsInChildren<RoadCreator::SolidRoad>(false)) {
        if (!part->enabled()) continue;
        const float half = std::abs(part->Width);
        // The minimum of 1 keeps the division below valid for a part of length 0.
        const float len = std::max(1.f, part->Length());
        for (float s = 0;; s += kLaneStep) {
            // Clamping s puts the last sample exactly on the part's end. A length of 2.5 is
            // sampled at 0, 1, 2 and 2.5.
            const qv::Vec3 p = part->GetPointAtTime(std::min(s, len) / len);
            lane_.push_back({p.z, p.x, p.y, half});
            if (s >= len) break;
        }
    }
    // LaneAt searches lane_ by bisection, which needs ascending z whatever the order of the parts.
    std::sort(lane_.begin(), lane_.end(),
              [](const LanePoint& a, const LanePoint& b) { return a.z < b.z; });
}

float Road::LaneHalfWidth() const {
    // A negative value means that no enabled part has been seen yet.
    float half = -1;
    for (RoadCreator::SolidRoad* part :
         gameObject()->GetComponentsInChildren<RoadCreator::SolidRoad>(false))
        if (part->enabled())
            half = half < 0 ? std::abs(part->Width) : std::min(half, std::abs(part->Width));
    return half < 0 ? 3.f : half;
}

bool Road::LaneAt(float z, float& centreX, float& topY, float& halfWidth) const {
    // The outputs are left untouched when this returns false.
    if (lane_.empty() || z < lane_.front().z - kLaneMargin || z > lane_.back().z + kLaneMargin)
        return false;
    auto it = std::lower_bound(lane_.begin(), lane_.end(), z,
                               [](const LanePoint& a, float v) { return a.z < v; });
    // Up to kLaneMargin outside the samples the end's values are held, not extrapolated.
    if (it == lane_.begin() || it == lane_.end()) {
        const LanePoint& end = it == lane_.begin() ? lane_.front() : lane_.back();
        centreX = end.x;
        topY = end.y;
        halfWidth = end.half;
        return true;
    }
    const LanePoint& b = *it;
    const LanePoint& a = *(it - 1);
    // Samples at z 10 and 11 with x 0 and 2 give f = 0.25 and centreX = 0.5 for z = 10.25. The
    // same blend bridges a gap between two parts in a straight line.
    const float f = b.z > a.z ? (z - a.z) / (b.z - a.z) : 0;
    centreX = a.x + (b.x - a.x) * f;
    topY = a.y + (b.y - a.y) * f;
    // The narrower half width wins, so the lane is never reported wider than either neighbour.
    halfWidth = std::min(a.half, b.half);
    return true;
}

std::vector<RoadPart*> Road::ActiveParts() const {
    std::vector<RoadPart*> parts;
    for (RoadPart* p : gameObject()->GetComponentsInChildren<RoadPart>(false))
        if (p->enabled()) parts.push_back(p);
    return parts;
}

void Road::Init() {
    // Start from zero so that a second Init does not add to the earlier sum.
    Length = 0;
    std::vector<RoadPart*> parts = ActiveParts();
    roadParts.assign(parts.begin(), parts.end());
    for (RoadPart* part : parts) {
        // Init must come before Length, since a solid part only knows its length once it has been
        // sampled.
        part->Init();
        Length += part->Length();
    }
    BuildLane();
    RefreshEnvironment();
    // Only the first two parts keep their scenery: later blocks would be drawn far beyond the fog.
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->SetActiveEnvironment(i < 2);
}

void Road::RefreshEnvironment() {
    environmentParts.clear();
    // Inactive blocks are included, so scenery switched off by Init still takes the theme on a
    // later refresh.
    for (EnvironmentPart* part : gameObject()->GetComponentsInChildren<EnvironmentPart>(true)) {
        environmentParts.push_back(part);
        part->ActiveTheme(theme);
    }
}

// Works from front to back, because each part's end point and way out depend on the transform it
// has just been given. The first part stays where it is. Solid parts answer from their control
// points, so they need not be built first.
void Road::ValidateLevelPart() {
    std::vector<RoadPart*> parts = ActiveParts();
    roadParts.assign(parts.begin(), parts.end());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) parts[i]->Next = parts[i + 1];
        if (i == 0) continue;
        RoadPart* before = parts[i - 1];
        parts[i]->Backward = before;
        // A zero direction gives nothing to face, so the part then keeps its rotation.
        const qv::Vec3 out = before->OutDirection();
        if (glm::length(out) > 0)
            parts[i]->transform()->SetRotation(qv::LookRotation(out, qv::Vectors::Up));
        parts[i]->transform()->SetPosition(before->EndPoint());
    }
    RefreshEnvironment();
}

// Sets only the field; the scenery changes at the next RefreshEnvironment.
void Road::RandomTheme() {
    // Water is left out: its islands need a level laid out for them.
    theme = EnvironmentTheme(qv::Random::Range(0, kEnvironmentThemeCount - 1));
}

}  // namespace game
