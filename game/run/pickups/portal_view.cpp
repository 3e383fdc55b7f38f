/*
 * Renders the far place for a portal: in each late update the view camera is put where the
 * player's camera would stand if this end were the other one, and it draws into a texture shown on
 * the surface. Awake links camera, texture and surface once. The two components work through the
 * same view camera: when PortalOptimization disables it, PortalView skips placing it.
 */
#include "game/run/pickups/portal_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "game/level/sky_renderer.h"

namespace game {

QV_REFLECT(PortalView) {
    t.Field("playerCamera", &PortalView::playerCamera)
        .Field("viewCamera", &PortalView::viewCamera)
        .Field("thisEnd", &PortalView::thisEnd)
        .Field("otherEnd", &PortalView::otherEnd)
        .Field("surface", &PortalView::surface)
        .Field("sky", &PortalView::sky)
        .Field("textureWidth", &PortalView::textureWidth)
        .Field("textureHeight", &PortalView::textureHeight);
}

QV_REFLECT(PortalOptimization) {
    t.Field("mainCamera", &PortalOptimization::mainCamera)
        .Field("viewCamera", &PortalOptimization::viewCamera)
        .Field("maxDistance", &PortalOptimization::maxDistance);
}

void SetWorldSky(std::shared_ptr<qv::SkyMaterial> sky) {
    // Null leaves the sky as it was; otherwise the render settings take it even when a sky
    // renderer was found.
    if (!sky) return;
    if (auto* renderer = qv::FindObjectOfType<SkyRenderer>()) renderer->SetMaterial(sky);
    qv::RenderSettings::SetSkybox(sky);
}

void PortalView::SetPlayerCamera(qv::Camera* camera) {
    playerCamera = camera;
}

void PortalView::Awake() {
    qv::Camera* view = viewCamera.Get();
    // Without a view camera no texture is made and the surface keeps its material.
    if (!view) return;
    texture_ = qv::RenderTexture::Make(textureWidth, textureHeight);
    view->targetTexture = texture_;
    view->clearFlags = qv::CameraClearFlags::SolidColor;
    if (qv::MeshRenderer* s = surface.Get()) {
        auto material = qv::Material::Make(qv::Colors::White, false, false);
        material->texture = texture_;
        material->fog = false;
        material->doubleSided = true;
        s->SetMaterial(material);
    }
}

void PortalView::LateUpdate() {
    qv::Camera* view = viewCamera.Get();
    qv::Camera* player = playerCamera.Get();
    if (!player) player = qv::Camera::main();
    if (!view || !player || !view->isActiveAndEnabled()) return;
    qv::Transform* from = thisEnd ? thisEnd.Get() : transform();
    qv::Transform* to = otherEnd.Get();
    // Without the other end the camera stays put but still takes the field of view and sky colour
    // below. In front of this end local.z is negative: at -10 the near plane moves out to 9.8, at
    // -0.1 the player's own value wins.
    if (to) {
        // The player's camera carried from this end to the other end.
        const qv::Vec3 local = from->InverseTransformPoint(player->transform()->position());
        // With this end at 0 degrees about y and the other at 90, a camera heading of 10 becomes
        // 100.
        const qv::Quat turn = to->rotation() * glm::inverse(from->rotation());
        view->transform()->SetPositionAndRotation(to->TransformPoint(local),
                                                  turn * player->transform()->rotation());
        // Start drawing at the far portal's plane, so its own frame is not in the view.
        view->nearClipPlane = std::max(player->nearClipPlane, -local.z - 0.2f);
    }
    view->fieldOfView = player->fieldOfView;
    if (sky) view->backgroundColor = sky->Sample(view->transform()->forward());
}

void PortalOptimization::SetMainCamera(qv::Camera* camera) {
    mainCamera = camera;
}

void PortalOptimization::LateUpdate() {
    qv::Camera* view = viewCamera.Get();
    qv::Camera* main = mainCamera.Get();
    if (!main) main = qv::Camera::main();
    if (!view || !main || main == view) return;
    const qv::Vec3 toPortal = transform()->position() - main->transform()->position();
    // The product is positive for the whole half space ahead, whatever the field of view: 50 units
    // ahead is drawn, 50 behind is not.
    const bool visible =
        glm::length(toPortal) < maxDistance && glm::dot(toPortal, main->transform()->forward()) > 0;
    if (view->enabled() != visible) view->SetEnabled(visible);
}

}  // namespace game
