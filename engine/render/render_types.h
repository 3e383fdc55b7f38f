#pragma once
// The renderer's part of engine setup.

namespace qv {

class World;

/// Registers the render components for scenes and prefabs, and the loaders of materials
/// (".json"), skies (".json") and textures (".png"). Once per process.
void RegisterRenderTypes();
/// Adds the particle simulation (always) and the renderer (which draws only when a GL context
/// is current) to `world`.
void InstallRenderSystems(World& world);

}  // namespace qv
