#pragma once
namespace game {

/// Registers the city's components and the build table.
void RegisterCityTypes();

}  // namespace game
