#include "game/shop/screen/guide_hand.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace game {

qv::Tween StartGuideBob(qv::GameObject* hand) {
    if (!hand) return {};
    qv::Tween bob;
    if (auto* rect = hand->GetComponent<qv::RectTransform>()) {
        const qv::Vec2 top = rect->anchoredPosition + qv::Vec2(0, kGuideBobHeight);
        bob = qv::TweenAnchoredPos(rect, top, kGuideBobSeconds);
    } else {
        qv::Transform* t = hand->transform();
        bob = qv::Tweens::MoveY(t, t->position().y + kGuideBobHeight, kGuideBobSeconds);
    }
    return bob.SetLoops(-1, qv::LoopType::Yoyo).SetTarget(hand);
}

}  // namespace game
