/*
 * Awake builds a pool of hidden icon copies from the first child, and Collect launches them,
 * either when called or from OnEnable if autoStart is set. Each icon bursts to a random nearby
 * point, then flies to the target and is hidden again on arrival. Completion is reported by a
 * separate timer. Callbacks hold handles, so the component or an icon may be destroyed while a
 * flight is pending.
 */
#include "game/ui/collect_animation.h"

#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace game {

QV_REFLECT(CollectAnimation) {
    t.Field("target", &CollectAnimation::target)
        .Field("amount", &CollectAnimation::amount)
        .Field("radius", &CollectAnimation::radius)
        .Field("autoStart", &CollectAnimation::autoStart)
        .Field("completeEvent", &CollectAnimation::completeEvent)
        .Field("stepEvent", &CollectAnimation::stepEvent)
        .Field("moveSpeed", &CollectAnimation::moveSpeed)
        .Field("delay", &CollectAnimation::delay);
}

namespace {
// Draws points in a cube until one falls inside the unit sphere, which keeps the spread even;
// after 16 misses it settles for the centre.
qv::Vec3 InsideSphere(float radius) {
    for (int i = 0; i < 16; ++i) {
        qv::Vec3 p(qv::Random::Range(-1.f, 1.f), qv::Random::Range(-1.f, 1.f),
                   qv::Random::Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1) return p * radius;
    }
    return {0, 0, 0};
}
}  // namespace

void CollectAnimation::Awake() {
    // Child 0 is the template, so without children the pool stays empty.
    if (transform()->childCount() == 0) return;
    qv::GameObject* templ = transform()->GetChild(0)->gameObject();
    templ->SetActive(false);
    icons.clear();
    for (int i = 0; i < amount; ++i) {
        qv::GameObject* copy = qv::Instantiate(templ, transform());
        copy->SetActive(false);
        icons.push_back(copy->transform());
    }
}

void CollectAnimation::OnEnable() {
    if (!autoStart) return;
    if (delay > 0) {
        qv::Handle<CollectAnimation> self(this);
        qv::Tweens::DelayedCall(
            delay,
            [self] {
                if (CollectAnimation* c = self.Get()) c->Collect(nullptr, nullptr, c->moveSpeed);
            },
            true)
            .SetTarget(this);
    } else {
        Collect(nullptr, nullptr, moveSpeed);
    }
}

void CollectAnimation::Collect(std::function<void()> onComplete, std::function<void(float)> onStep,
                               float speed) {
    qv::Transform* goal = target.Get();
    const qv::Vec3 goalPos = goal ? goal->position() : transform()->position();
    // Flight time in seconds, shared by all icons: 500 units at speed 1000 take 0.5. A speed of
    // zero or less counts as 1.
    const float d = glm::length(goalPos - transform()->position()) / (speed > 0 ? speed : 1.f);
    const int n = int(icons.size());
    qv::Handle<CollectAnimation> self(this);
    for (int i = 0; i < n; ++i) {
        qv::Transform* icon = icons[size_t(i)].Get();
        if (!icon) continue;
        icon->gameObject()->SetActive(true);
        icon->SetLocalPosition({0, 0, 0});
        qv::Tweens::LocalMove(icon, InsideSphere(radius), EXPLODE_TIME);
        // With one icon this is 0 / 0, as the effect has always expected two or more.
        const float p = float(i) / float(n - 1);
        qv::Handle<qv::Transform> iconHandle(icon);
        // The delay lets the burst end first, then staggers departures by 0.08 seconds per icon.
        qv::Tweens::Move(icon, goalPos, d)
            .SetDelay(EXPLODE_TIME + 0.08f * float(i))
            .OnComplete([self, iconHandle, onStep, p] {
                if (onStep) onStep(p);
                if (CollectAnimation* c = self.Get()) c->stepEvent.Invoke(p);
                if (qv::Transform* t = iconHandle.Get()) t->gameObject()->SetActive(false);
            });
    }
    // This timer does not depend on the icon tweens, so it fires even with an empty pool.
    qv::Tweens::DelayedCall(
        d + EXPLODE_TIME + 0.05f * float(n),
        [self, onComplete] {
            if (onComplete) onComplete();
            if (CollectAnimation* c = self.Get()) c->completeEvent.Invoke();
        },
        true);
}

}  // namespace game
