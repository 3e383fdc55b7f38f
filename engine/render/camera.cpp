/*
 * Chooses the main camera from the enabled ones and converts between world space and screen
 * pixels. Conversions in both directions build on the same view and projection matrices and pixel
 * size, so they must stay consistent with each other. Screen z is distance along the camera's
 * forward axis, not a depth buffer value.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace qv {

QV_REFLECT(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth);
}

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

const std::vector<Camera*>& Camera::all() {
    return Cameras();
}

// A tagged camera beats any untagged one, whatever their depths; among equals the lowest depth
// wins, and a tie keeps the one earlier in the list. Cameras drawing to a texture are skipped, so
// the result can be null.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras()) {
        if (c->targetTexture) continue;
        bool tagged = c->CompareTag("MainCamera");
        bool bestTagged = best && best->CompareTag("MainCamera");
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth < best->depth))
            best = c;
    }
    return best;
}

void Camera::OnEnable() {
    detail::RegistryAdd(Cameras(), this, [](Camera* c) -> int& { return c->registryIndex_; });
}
void Camera::OnDisable() {
    detail::RegistryRemove(Cameras(), this, [](Camera* c) -> int& { return c->registryIndex_; });
}
Camera::~Camera() {
    OnDisable();
}

Vec2 Camera::pixelSize() const {
    if (targetTexture) return {float(targetTexture->width), float(targetTexture->height)};
    int w = Screen::width(), h = Screen::height();
    // Gives a portrait size while the screen has none, which keeps the divisions by width and
    // height valid.
    if (w <= 0 || h <= 0) return {540, 960};
    return {float(w), float(h)};
}

float Camera::aspect() const {
    Vec2 s = pixelSize();
    return s.y > 0 ? s.x / s.y : 1.f;
}

Mat4 Camera::viewMatrix() const {
    // The world is left-handed with z forward; GL looks down -z. Mirroring z here is the one
    // place where the two meet.
    Transform* tr = transform();
    // Built from position and rotation only, so scale on the object does not distort the view.
    Mat4 world = glm::translate(Mat4(1), tr->position()) * glm::mat4_cast(tr->rotation());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
    Vec2 size = pixelSize();
    // Keeps the division finite for points level with the eye. Behind the camera w is negative, so
    // x and y come out mirrored; a negative z tells callers so.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    Vec2 ndc{clip.x / w, clip.y / w};
    float distance = glm::dot(world - transform()->position(), transform()->forward());
    return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, distance};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    Vec2 size = pixelSize();
    Vec2 ndc{screen.x / size.x * 2 - 1, screen.y / size.y * 2 - 1};
    Mat4 inv = glm::inverse(viewProjectionMatrix());
    // Unprojects the pixel at the near and far planes; dividing by w undoes the perspective before
    // the two points are joined.
    Vec4 n = inv * Vec4(ndc, -1, 1), f = inv * Vec4(ndc, 1, 1);
    Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Ray r = ScreenPointToRay(screen);
    Vec3 eye = transform()->position();
    float along = glm::dot(r.direction, transform()->forward());
    // Stretches the ray because z is measured along forward: with z 4 and a cosine of 0.8, the
    // point lies 5 units from the eye.
    return eye + r.direction * (screen.z / (along > 1e-6f ? along : 1e-6f));
}

}  // namespace qv
