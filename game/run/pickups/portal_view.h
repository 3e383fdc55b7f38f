#pragma once
// What a portal end shows: a camera at the other end draws into a texture that the portal's
// surface wears, cleared to the other side's sky, so the player sees into the other place.
// PortalOptimization switches that camera off while the portal is far away or behind the view.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Camera;
class MeshRenderer;
class Transform;
struct RenderTexture;
struct SkyMaterial;
}  // namespace qv

namespace game {

/// Sets the sky the main camera shows (the game scene's sky renderer, else the world's sky).
void SetWorldSky(std::shared_ptr<qv::SkyMaterial> sky);

class PortalView : public qv::Component {
    QV_COMPONENT(PortalView)
public:
    /// The camera the player looks through (the main camera).
    qv::Handle<qv::Camera> playerCamera;
    /// The camera at the other end, drawing into the texture.
    qv::Handle<qv::Camera> viewCamera;
    /// This end's plane and the other end's (the view camera sits behind the other end as the
    /// player camera sits in front of this one).
    qv::Handle<qv::Transform> thisEnd;
    qv::Handle<qv::Transform> otherEnd;
    /// The surface that shows the view.
    qv::Handle<qv::MeshRenderer> surface;
    /// The sky of the other side.
    std::shared_ptr<qv::SkyMaterial> sky;
    int textureWidth = 256;
    int textureHeight = 384;

    void SetPlayerCamera(qv::Camera* camera);
    void SetSky(std::shared_ptr<qv::SkyMaterial> s) { sky = std::move(s); }

    void Awake() override;
    void LateUpdate() override;

private:
    std::shared_ptr<qv::RenderTexture> texture_;
};

class PortalOptimization : public qv::Component {
    QV_COMPONENT(PortalOptimization)
public:
    qv::Handle<qv::Camera> mainCamera;
    /// The view camera it switches.
    qv::Handle<qv::Camera> viewCamera;
    /// Beyond this distance from the main camera the view is not drawn.
    float maxDistance = 90;

    void SetMainCamera(qv::Camera* camera);
    void LateUpdate() override;
};

}  // namespace game
