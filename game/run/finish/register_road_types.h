#pragma once
// Registers the road's component types: gates, obstacles, pickups and portals, the finish.
namespace game {

void RegisterRoadTypes();

}  // namespace game
