#pragma once

namespace game {

/// Registers the component classes of the core services by name, so scenes and prefabs can use
/// them. Called once at start-up.
void RegisterCoreGameTypes();

}  // namespace game
