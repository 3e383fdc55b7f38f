#pragma once
// Everything the engine adds to a new world: its component types, its systems and the scene
// loader over the assets folder.
#include "engine/app/launch_options.h"

namespace qv {

class World;

/// Registers the engine's component types (once per process).
void RegisterEngineTypes();
/// Adds the engine's systems to `world` (rendering is added by the window when there is one).
void InstallEngineSystems(World& world, const LaunchOptions& options);

}  // namespace qv
