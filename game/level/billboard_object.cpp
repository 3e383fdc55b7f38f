/*
 * Copies the main camera's rotation each update, so the sprite lies parallel to the view plane;
 * without a main camera it keeps its last rotation.
 */
#include "game/level/billboard_object.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace game {

QV_REFLECT(BillboardObject) {}

void BillboardObject::Update() {
    if (qv::Camera* cam = qv::Camera::main())
        transform()->SetRotation(cam->transform()->rotation());
}

}  // namespace game
