/*
 * Lists a part's width and its neighbour links for reflection, and switches the scenery below the
 * part on or off.
 */
#include "game/level/road_part.h"

#include "engine/core/reflection_json.h"
#include "game/level/environment_part.h"

namespace game {

void RoadPart::Reflect(qv::TypeBuilder<RoadPart>& t) {
    t.Field("Width", &RoadPart::Width)
        .Field("Backward", &RoadPart::Backward)
        .Field("Next", &RoadPart::Next);
}

void RoadPart::SetActiveEnvironment(bool active) {
    // Inactive blocks are included, or scenery once switched off could not be found to switch on
    // again.
    for (EnvironmentPart* part : gameObject()->GetComponentsInChildren<EnvironmentPart>(true))
        part->gameObject()->SetActive(active);
}

}  // namespace game
