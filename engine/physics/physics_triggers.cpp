// Trigger notifications: overlaps are read from the narrow phase after each step (the broad
// phase boxes are too loose to say when a capsule really enters), compared with the last step's
// and sent to the components of both objects. Only the manifolds the narrow phase refreshed are
// read again: a trigger pair where nothing moved costs nothing.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace qv::physics_internal {

void PhysicsWorld::NarrowPhaseRan(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return;
    const Owner* oa = OwnerOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const Owner* ob = OwnerOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (!oa || !ob || (!oa->sensor && !ob->sensor)) return;
    manifoldScratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifoldScratch_);
    for (int i = 0; i < manifoldScratch_.size(); ++i)
        QueueManifold(manifoldScratch_[i]);
}

void PhysicsWorld::QueueManifold(const btPersistentManifold* m) {
    ManifoldTouch& t = sensorManifolds_[m];
    if (t.queued) return;
    t.queued = true;
    touchedManifolds_.push_back(m);
}

void PhysicsWorld::ManifoldReleased(const btPersistentManifold* m) {
    if (sensorManifolds_.empty()) return;
    auto it = sensorManifolds_.find(m);
    if (it == sensorManifolds_.end()) return;
    if (it->second.touching) CountTouch(it->second, -1);
    // Its entry in touchedManifolds_ (if any) finds nothing and is skipped.
    sensorManifolds_.erase(it);
}

void PhysicsWorld::ManifoldCleared(const btPersistentManifold* m) {
    if (sensorManifolds_.contains(m)) QueueManifold(m);
}

// The collider pair a manifold has touching: the first contact point at or inside the surface
// names it.
ManifoldTouch PhysicsWorld::TouchOf(const btPersistentManifold& m) const {
    ManifoldTouch t;
    const Owner* oa = OwnerOf(m.getBody0());
    const Owner* ob = OwnerOf(m.getBody1());
    if (!oa || !ob || (!oa->sensor && !ob->sensor) || !MayPair(*oa, *ob)) return t;
    for (int p = 0; p < m.getNumContacts(); ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        if (pt.getDistance() > 0) continue;
        Collider* ca = oa->ColliderAt(pt.m_index0);
        Collider* cb = ob->ColliderAt(pt.m_index1);
        if (!ca || !cb || ca == cb) break;
        t.touching = true;
        t.a = ca->InstanceId();
        t.b = cb->InstanceId();
        t.ca = ca;
        t.cb = cb;
        if (t.b < t.a) {
            std::swap(t.a, t.b);
            std::swap(t.ca, t.cb);
        }
        break;
    }
    return t;
}

void PhysicsWorld::CountTouch(const ManifoldTouch& t, int delta) {
    auto key = std::make_pair(t.a, t.b);
    int& n = touchCounts_[key];
    int before = n;
    n += delta;
    if ((before > 0) == (n > 0)) return;
    if (n <= 0) touchCounts_.erase(key);
    TriggerPair changed;
    changed.a = t.a;
    changed.b = t.b;
    changed.ca = t.ca;
    changed.cb = t.cb;
    changedPairs_.push_back(changed);
}

void PhysicsWorld::UpdateTriggers() {
    // Only manifolds the narrow phase refreshed can say something new; the others stand.
    for (const btPersistentManifold* m : touchedManifolds_) {
        auto it = sensorManifolds_.find(m);
        if (it == sensorManifolds_.end()) continue;
        ManifoldTouch& old = it->second;
        old.queued = false;
        ManifoldTouch now = TouchOf(*m);
        if (now.touching == old.touching && now.a == old.a && now.b == old.b) continue;
        if (old.touching) CountTouch(old, -1);
        if (now.touching) CountTouch(now, +1);
        old = now;
    }
    touchedManifolds_.clear();
    if (changedPairs_.empty()) return;
    // The pairs that began or ended, in the order of their ids, as a whole-list comparison of
    // the old overlaps with the new would give them.
    std::sort(changedPairs_.begin(), changedPairs_.end());
    changedPairs_.erase(std::unique(changedPairs_.begin(), changedPairs_.end(),
                                    [](const TriggerPair& x, const TriggerPair& y) {
                                        return x.a == y.a && x.b == y.b;
                                    }),
                        changedPairs_.end());
    for (const TriggerPair& c : changedPairs_) {
        bool touching = touchCounts_.contains({c.a, c.b});
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), c);
        bool known = it != pairs_.end() && it->a == c.a && it->b == c.b;
        if (touching && !known) {  // a new overlap
            pairs_.insert(it, c);
            events_.push_back({true, c.ca, c.cb, c.a, c.b});
        } else if (!touching && known) {  // the overlap ended
            if (it->entered) events_.push_back({false, it->ca, it->cb, it->a, it->b});
            pairs_.erase(it);
        }
    }
    changedPairs_.clear();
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
