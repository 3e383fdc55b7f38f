#pragma once
namespace game {
/// Registers the run's components and installs its part of entering the city.
void RegisterRunTypes();
}  // namespace game
