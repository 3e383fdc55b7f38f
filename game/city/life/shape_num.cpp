/*
 * Writes a body's size as a whole number above it. Once the city-entry event has shown the label,
 * each LateUpdate looks up the body, places the label three units over it and refreshes the text.
 * Running after Update lets it follow where the body has moved in that frame.
 */
#include "game/city/life/shape_num.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"
#include "game/core/game_const.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(ShapeNum) {
    t.Field("shape", &ShapeNum::shape).Field("shapeNumText", &ShapeNum::shapeNumText);
}

int32_t ShapeNum::SizeNumber(float tall, float weight) {
    // A float 0.45 is a hair under it: the allowance keeps it at 45 hundredths, not 44.
    const auto above = [](float v) {
        // Each part is clamped separately, so a small tall takes nothing off the weight: 0.15 and
        // 0.50 give 0 + 30, not 25.
        return std::max<int32_t>(0, int32_t(std::trunc(double(v) * 100.0 - 20.0 + 1e-4)));
    };
    return above(tall) + above(weight);
}

void ShapeNum::Awake() {
    entry_.Start(this, &ShapeNum::OnSetInCity);
    gameObject()->SetActive(false);
}

void ShapeNum::OnDestroy() {
    entry_.Stop(this, &ShapeNum::OnSetInCity);
}

void ShapeNum::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(true);
}

Player* ShapeNum::GetShape() const {
    qv::Transform* parent = transform()->parent();
    // Under a parent with the player tag, the player is looked up on each call and the shape field
    // is ignored.
    if (parent && parent->gameObject()->CompareTag(GameConst::Data().playertag))
        return CurrentPlayer();
    return shape.Get();
}

int32_t ShapeNum::GetShapeNum() const {
    const Player* body = GetShape();
    return body ? SizeNumber(body->Tall, body->Weight) : 0;
}

void ShapeNum::LateUpdate() {
    Player* body = GetShape();
    if (!body) return;
    qv::Transform* t = transform();
    if (qv::Camera* camera = qv::Camera::main())
        t->SetRotation(qv::LookRotation(camera->transform()->forward(), qv::Vectors::Up));
    t->SetPosition(body->transform()->position() + qv::Vec3(0, 3, 0));
    if (qv::TextLabel3D* label = shapeNumText.Get()) label->text = std::to_string(GetShapeNum());
    t->SetLocalScale({2, 2, 0});
}

}  // namespace game
