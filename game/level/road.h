#pragma once
// The root of a level resource: its road parts in order, the scenery theme and the player's
// start point. The road builds its parts when it first runs.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/level/environment_theme.h"

namespace game {

class EnvironmentPart;
class RoadPart;

class Road : public qv::Component {
    QV_COMPONENT(Road)
public:
    /// The active road parts under the road in hierarchy order (filled by Init).
    std::vector<qv::Handle<RoadPart>> roadParts;
    EnvironmentTheme theme = EnvironmentTheme::PurpleCity;
    /// Sum of the parts' lengths, fixed after Init.
    float Length = 0;
    /// Where the player starts.
    qv::Handle<qv::GameObject> playerBornPos;
    /// Every scenery block under the road, inactive ones included.
    std::vector<qv::Handle<EnvironmentPart>> environmentParts;

    void Start() override { Init(); }

    /// Builds every part, sums the length, shows the theme and switches off the scenery of the
    /// parts after the second.
    void Init();
    /// Shows `theme` on every scenery block under the road.
    void RefreshEnvironment();
    /// Authoring: chains the parts so each starts where the previous one ends, facing its way out.
    void ValidateLevelPart();
    /// Authoring: one of the four land themes at random (never Water).
    void RandomTheme();

    /// Where the road runs at distance `z`: its centre x, its top y and its half width, from the
    /// solid parts' centre lines (gaps between parts, such as a water pool, are bridged). False
    /// when `z` lies well beyond both ends of the road (the bonus area, far ahead).
    bool LaneAt(float z, float& centreX, float& topY, float& halfWidth) const;
    /// Half the width of the narrowest solid part (3 when there is none); known before the
    /// parts are built.
    float LaneHalfWidth() const;

private:
    std::vector<RoadPart*> ActiveParts() const;
    /// Samples the solid parts' centre lines (after they are built).
    void BuildLane();

    struct LanePoint {
        float z, x, y, half;
    };
    std::vector<LanePoint> lane_;
};

}  // namespace game
