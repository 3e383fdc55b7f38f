#include "engine/app/engine_setup.h"

#include <filesystem>

#include "engine/assets/asset_loaders.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/services/services_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/ui_system.h"

namespace qv {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAssetLoaders();
    RegisterUiTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
}

void InstallEngineSystems(World& world, const LaunchOptions& options) {
    // Installed up front so no system is first created from inside another's hook.
    TweenSystem::Obtain();
    PhysicsSystem::Get();
    ServicesSystem::Ensure();
    if (!world.GetSystem<AudioSystem>()) world.AddSystem(std::make_unique<AudioSystem>());
    // Nobody hears a run without a window: its sounds are counted, not mixed, unless asked.
    AudioSystem::SetSilent(options.headless && !options.sound);
    if (!world.GetSystem<UiSystem>())
        world.AddSystem(std::make_unique<UiSystem>(/*drawsToScreen=*/!options.headless));
    // Particles age headless too; the renderer only clears the screen quads without a window.
    if (!world.GetSystem<Renderer>()) InstallRenderSystems(world);
    // Linked shader programs are kept in the data folder: the next start loads them.
    if (Renderer* renderer = world.GetSystem<Renderer>(); renderer && !options.dataDir.empty())
        renderer->SetProgramCacheFolder(std::filesystem::path(options.dataDir) / "shaders");
}

}  // namespace qv
