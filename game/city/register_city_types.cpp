/*
 * Makes the city's component types known to the engine's type registry, and the build table known
 * to its resource system. All of it happens in one function that takes no input and keeps no state
 * of its own.
 */
#include "game/city/register_city_types.h"

#include "engine/assets/resources.h"
#include "engine/core/reflection.h"
#include "game/city/build/build_reward.h"
#include "game/city/build/build_tile.h"
#include "game/city/build/claim_button.h"
#include "game/city/build/pickup_absorption.h"
#include "game/city/build/progress_ring.h"
#include "game/city/build_data.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/life/circle_pickup.h"
#include "game/city/life/patrol.h"
#include "game/city/life/patrol_npc.h"
#include "game/city/life/shape_num.h"
#include "game/city/life/upgrade_player_tile.h"
#include "game/city/next_level.h"

namespace game {

// Types are passed as template arguments, so each one needs its header included above; a component
// added to this list needs both lines.
void RegisterCityTypes() {
    qv::TypeRegistry::Add<City>();
    qv::TypeRegistry::Add<CityGroup>();
    qv::TypeRegistry::Add<NextLevel>();
    qv::TypeRegistry::Add<BuildTile>();
    qv::TypeRegistry::Add<PickupAbsorption>();
    qv::TypeRegistry::Add<BuildReward>();
    qv::TypeRegistry::Add<ProgressRing>();
    qv::TypeRegistry::Add<ClaimButton>();
    qv::TypeRegistry::Add<CirclePickup>();
    qv::TypeRegistry::Add<ShapeNum>();
    qv::TypeRegistry::Add<PatrolNpc>();
    qv::TypeRegistry::Add<Patrol>();
    qv::TypeRegistry::Add<UpgradePlayerTile>();
    qv::TypeRegistry::Add<IdleClaimButton>();
    // BuildData is registered as a data asset, not as a component, so it goes to Resources instead
    // of the type registry.
    qv::Resources::RegisterDataAsset<BuildData>();
}

}  // namespace game
