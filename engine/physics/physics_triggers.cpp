// Trigger notifications: overlaps are read from the narrow phase after each step (the broad
// phase boxes are too loose to say when a capsule really enters), compared with the last step's
// and sent to the components of both objects.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace qv::physics_internal {

void PhysicsWorld::CollectTriggerPairs(std::vector<TriggerPair>& out) {
    btDispatcher* dispatcher = world_->getDispatcher();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const Owner* oa = OwnerOf(m->getBody0());
        const Owner* ob = OwnerOf(m->getBody1());
        if (!oa || !ob || (!oa->sensor && !ob->sensor) || !MayPair(*oa, *ob)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0) continue;
            Collider* ca = oa->ColliderAt(pt.m_index0);
            Collider* cb = ob->ColliderAt(pt.m_index1);
            if (!ca || !cb || ca == cb) break;
            TriggerPair pair;
            pair.a = ca->InstanceId();
            pair.b = cb->InstanceId();
            pair.ca = ca;
            pair.cb = cb;
            if (pair.b < pair.a) {
                std::swap(pair.a, pair.b);
                std::swap(pair.ca, pair.cb);
            }
            out.push_back(pair);
            break;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](const TriggerPair& x, const TriggerPair& y) {
                              return x.a == y.a && x.b == y.b;
                          }),
              out.end());
}

void PhysicsWorld::UpdateTriggers() {
    scratchPairs_.clear();
    CollectTriggerPairs(scratchPairs_);
    if (scratchPairs_.empty() && pairs_.empty()) return;
    std::vector<TriggerPair> merged;
    merged.reserve(scratchPairs_.size());
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratchPairs_.size()) {
        bool takeOld =
            j >= scratchPairs_.size() || (i < pairs_.size() && pairs_[i] < scratchPairs_[j]);
        bool takeNew =
            i >= pairs_.size() || (j < scratchPairs_.size() && scratchPairs_[j] < pairs_[i]);
        if (takeOld) {  // the overlap ended
            const TriggerPair& p = pairs_[i++];
            if (p.entered) events_.push_back({false, p.ca, p.cb, p.a, p.b});
        } else if (takeNew) {  // a new overlap
            const TriggerPair& p = scratchPairs_[j++];
            merged.push_back(p);
            events_.push_back({true, p.ca, p.cb, p.a, p.b});
        } else {  // still overlapping
            merged.push_back(pairs_[i++]);
            ++j;
        }
    }
    pairs_.swap(merged);
}

TriggerPair* PhysicsWorld::FindPair(uint64_t a, uint64_t b) {
    TriggerPair key;
    key.a = a;
    key.b = b;
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
    return it != pairs_.end() && it->a == a && it->b == b ? &*it : nullptr;
}

void PhysicsWorld::EndPairsOf(const Collider* c, bool notify) {
    uint64_t id = c->InstanceId();
    bool any = false;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->a != id && it->b != id) {
            ++it;
            continue;
        }
        if (notify && it->entered) {
            events_.push_back({false, it->ca, it->cb, it->a, it->b});
            any = true;
        }
        it = pairs_.erase(it);
    }
    if (any) Dispatch();
}

namespace {
bool Receives(const GameObject* go) {
    return go && !go->destroyPending() && go->activeInHierarchy();
}
}  // namespace

void PhysicsWorld::Send(const Handle<Collider>& self, const Handle<Collider>& other, bool enter) {
    Collider* me = self.Get();
    if (!me || !other) return;
    // The collider's object hears it, and so does the body it belongs to when that sits higher.
    Handle<GameObject> targets[2] = {me->gameObject(), nullptr};
    if (Rigidbody* rb = me->attachedRigidbody(); rb && rb->gameObject() != me->gameObject())
        targets[1] = rb->gameObject();
    std::vector<Handle<Component>> receivers;
    for (auto& target : targets) {
        GameObject* go = target.Get();
        if (!Receives(go)) continue;
        receivers.clear();
        for (auto& c : go->components())
            if (c->isActiveAndEnabled()) receivers.emplace_back(c.get());
        for (auto& h : receivers) {
            Component* c = h.Get();
            Collider* o = other.Get();
            if (!o) return;
            if (!c || !c->isActiveAndEnabled() || !Receives(c->gameObject())) continue;
            if (enter)
                c->OnTriggerEnter(o);
            else
                c->OnTriggerExit(o);
        }
    }
}

void PhysicsWorld::Dispatch() {
    // Handlers may destroy, disable or move things, which can add events (exits of colliders
    // they disabled): those are sent in this same pass, after the ones already queued.
    if (dispatching_) return;
    if (World* w = World::Current(); w && w->quitting()) {
        events_.clear();
        return;
    }
    dispatching_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
        TriggerEvent e = events_[i];
        if (e.enter) {
            TriggerPair* p = FindPair(e.ka, e.kb);
            if (!p || p->entered) continue;  // ended before anyone heard of it
            p->entered = true;
        }
        Send(e.a, e.b, e.enter);
        Send(e.b, e.a, e.enter);
    }
    events_.clear();
    dispatching_ = false;
}

}  // namespace qv::physics_internal
