/*
 * Connects the render module to the engine: RegisterRenderTypes makes its components and asset
 * loaders known program-wide, and InstallRenderSystems equips a single world with the systems that
 * simulate particles and render.
 */
#include "engine/render/render_types.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/texture_loader.h"

namespace qv {

void RegisterRenderTypes() {
    static bool done = false;
    // Later calls return at once, so each type and loader is registered only once.
    if (done) return;
    done = true;
    TypeRegistry::Add<Camera>();
    TypeRegistry::Add<Light>();
    TypeRegistry::Add<MeshFilter>();
    TypeRegistry::Add<MeshRenderer>();
    TypeRegistry::Add<SkinnedMeshRenderer>();
    TypeRegistry::Add<ParticleSystem>();
    TypeRegistry::Add<TextLabel3D>();
    TypeRegistry::Add<BlobShadow>();

    Resources::RegisterLoader<Material>({".json"}, [](const LoadRequest& r) {
        auto m = Material::FromJson(r.bytes, r.file.string());
        // FromJson can return null, so the path is set only on success and the null is passed on.
        if (m) m->resourcePath = r.resourcePath;
        return m;
    });
    Resources::RegisterLoader<SkyMaterial>({".json"}, [](const LoadRequest& r) {
        auto s = SkyMaterial::FromJson(r.bytes, r.file.string());
        if (s) s->resourcePath = r.resourcePath;
        return s;
    });
    Resources::RegisterLoader<Texture>({".png"}, [](const LoadRequest& r) {
        auto t = DecodePng(r.bytes, r.file.string());
        if (t) t->resourcePath = r.resourcePath;
        return t;
    });
}

void InstallRenderSystems(World& world) {
    // Checking first makes repeated calls harmless. Two ParticleSimulation systems would walk the
    // same global list and step each effect twice.
    if (!world.GetSystem<ParticleSimulation>())
        world.AddSystem(std::make_unique<ParticleSimulation>());
    if (!world.GetSystem<Renderer>()) world.AddSystem(std::make_unique<Renderer>());
}

}  // namespace qv
