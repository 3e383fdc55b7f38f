#pragma once
// A view of the world. Cameras draw in order of `depth`; those with a target texture draw first.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/render_texture.h"

namespace qv {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    QV_COMPONENT(Camera)
public:
    bool IsBehaviour() const override { return false; }

    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1);
    /// Bit i set: objects on layer i are drawn.
    int cullingMask = -1;
    float depth = 0;
    /// Draw into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    /// The first enabled camera tagged "MainCamera", else the enabled camera of lowest depth.
    static Camera* main();
    /// Every enabled camera, in no particular order.
    static const std::vector<Camera*>& all();

    /// Size in pixels of what it draws into (the target texture or the screen).
    Vec2 pixelSize() const;
    float aspect() const;
    /// World to GL eye space (the one place where z forward becomes GL's -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    /// Pixels from the bottom left; z is the distance in front of the camera along its forward.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// The inverse: `screen.z` is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    /// From the near plane through the pixel, direction normalised.
    Ray ScreenPointToRay(const Vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    int registryIndex_ = -1;
};

}  // namespace qv
