/*
 * Bobs a hand with an endless tween and remembers its rest position, as an anchored position for
 * UI objects and a world position for others. Start and Stop choose between the two by the same
 * RectTransform test.
 */
#include "game/shop/screen/guide_hand.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace game {

void GuideBob::Start(qv::GameObject* hand) {
    // Must precede reading the rest position: restarting a hand caught 25 units up would otherwise
    // store that height as its rest.
    Stop();
    if (!hand) return;
    hand_ = hand;
    if (auto* rect = hand->GetComponent<qv::RectTransform>()) {
        rest_ = rect->anchoredPosition;
        tween_ = qv::TweenAnchoredPos(rect, rest_ + qv::Vec2(0, kGuideBobHeight), kGuideBobSeconds);
    } else {
        qv::Transform* t = hand->transform();
        restPosition_ = t->position();
        tween_ = qv::Tweens::MoveY(t, restPosition_.y + kGuideBobHeight, kGuideBobSeconds);
    }
    tween_.SetLoops(-1, qv::LoopType::Yoyo).SetTarget(hand);
}

void GuideBob::Stop() {
    // Killed before the position is restored, so the tween cannot overwrite it.
    tween_.Kill();
    tween_ = {};
    qv::GameObject* hand = hand_.Get();
    hand_ = nullptr;
    if (!hand) return;
    if (auto* rect = hand->GetComponent<qv::RectTransform>())
        rect->anchoredPosition = rest_;
    else
        hand->transform()->SetPosition(restPosition_);
}

}  // namespace game
