/*
 * Adds the level's component classes to the engine's type registry, one call for each type, and
 * does nothing else. RegisterLevelTypes takes no input and keeps no state of its own. RoadPart and
 * Element, the bases of SolidRoad and GroupElement, are not added here; only the derived classes
 * are.
 */
#include "game/level/register_level_types.h"

#include "engine/core/reflection.h"
#include "game/level/billboard_object.h"
#include "game/level/custom_cursor.h"
#include "game/level/enable_depth.h"
#include "game/level/environment_part.h"
#include "game/level/environment_settings.h"
#include "game/level/gameplay.h"
#include "game/level/group_element.h"
#include "game/level/road.h"
#include "game/level/road_creator/solid_road.h"
#include "game/level/see_through.h"
#include "game/level/sky_renderer.h"
#include "game/level/skybox_manager.h"

namespace game {

void RegisterLevelTypes() {
    qv::TypeRegistry::Add<Gameplay>();
    qv::TypeRegistry::Add<Road>();
    qv::TypeRegistry::Add<RoadCreator::SolidRoad>();
    qv::TypeRegistry::Add<EnvironmentPart>();
    qv::TypeRegistry::Add<GroupElement>();
    qv::TypeRegistry::Add<EnvironmentSettings>();
    qv::TypeRegistry::Add<SkyboxManager>();
    qv::TypeRegistry::Add<SkyRenderer>();
    qv::TypeRegistry::Add<EnableDepth>();
    qv::TypeRegistry::Add<BillboardObject>();
    qv::TypeRegistry::Add<CustomCursor>();
    qv::TypeRegistry::Add<SeeThrough>();
}

}  // namespace game
