#include "game/bot/road_reader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/level/road.h"
#include "game/level/road_creator/solid_road.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/gates/trans_gate.h"
#include "game/run/gates/transmuter.h"
#include "game/run/obstacles/barrier.h"
#include "game/run/obstacles/bomb.h"
#include "game/run/obstacles/cutter.h"
#include "game/run/obstacles/kicker.h"
#include "game/run/obstacles/scaler.h"
#include "game/run/obstacles/wall.h"
#include "game/run/pickups/gem.h"
#include "game/run/pickups/portal_transition.h"

namespace game::bot {
namespace {

// The trigger box of an element: live while its object shows and its collider is on.
const qv::BoxCollider* LiveTrigger(const qv::Component& c) {
    const qv::GameObject* g = c.gameObject();
    if (!g->activeInHierarchy()) return nullptr;
    const auto* box = g->GetComponent<qv::BoxCollider>();
    if (!box || !box->enabled()) return nullptr;
    return box;
}

class Collector {
public:
    Collector(RoadView& view, const qv::Vec3& at) : view_(view), at_(at) {}

    int Add(const qv::Component& c, Effect effect, float halfWidthOverride = -1) {
        const qv::BoxCollider* box = LiveTrigger(c);
        if (!box) return -1;
        const qv::Transform* t = c.transform();
        const qv::Vec3 p = t->position() + t->rotation() * (box->center * t->lossyScale());
        const bool bonus = at_.z > kBonusAreaZ;
        if ((p.z > kBonusAreaZ) != bonus || p.z < at_.z - 0.3f) return -1;
        RoadElement e;
        e.effect = std::move(effect);
        e.x = p.x;
        e.z = p.z;
        e.halfWidth = halfWidthOverride >= 0 ? halfWidthOverride
                                             : std::abs(box->size.x * t->lossyScale().x) * 0.5f;
        byObject_[c.gameObject()] = int(view_.input.elements.size());
        view_.input.elements.push_back(std::move(e));
        return int(view_.input.elements.size()) - 1;
    }
    int Find(const qv::GameObject* g) const {
        auto it = byObject_.find(g);
        return it == byObject_.end() ? -1 : it->second;
    }

private:
    RoadView& view_;
    qv::Vec3 at_;
    std::map<const qv::GameObject*, int> byObject_;
};

template <class T, class Fn>
void Each(qv::GameObject* root, Fn fn) {
    for (T* c : root->GetComponentsInChildren<T>(false))
        fn(*c);
}

}  // namespace

float CentreFromSamples(const std::vector<qv::Vec2>& s, float z) {
    if (s.empty()) return 0;
    if (z <= s.front().y) return s.front().x;
    if (z >= s.back().y) return s.back().x;
    auto it =
        std::lower_bound(s.begin(), s.end(), z, [](const qv::Vec2& a, float v) { return a.y < v; });
    const qv::Vec2 b = *it, a = *(it - 1);
    const float f = b.y > a.y ? (z - a.y) / (b.y - a.y) : 0;
    return a.x + (b.x - a.x) * f;
}

RoadView ReadRoad(Road& road, const qv::Vec3& at) {
    RoadView view;
    qv::GameObject* root = road.gameObject();
    for (auto* part : root->GetComponentsInChildren<RoadCreator::SolidRoad>(false)) {
        const float len = std::max(1.f, part->Length());
        for (float s = 0; s <= len; s += 2)
            view.centre.push_back(
                {part->GetPointAtTime(s / len).x, part->GetPointAtTime(s / len).z});
    }
    std::sort(view.centre.begin(), view.centre.end(),
              [](const qv::Vec2& a, const qv::Vec2& b) { return a.y < b.y; });

    Collector add(view, at);
    Each<TallGate>(root, [&](TallGate& g) {
        add.Add(g, {ElementKind::TallGate, g.calculation, ""});
    });
    Each<WeightGate>(root, [&](WeightGate& g) {
        add.Add(g, {ElementKind::WeightGate, g.calculation, ""});
    });
    Each<Barrier>(root, [&](Barrier& b) {
        if (b.active) add.Add(b, {ElementKind::Barrier, b.calculation, ""});
    });
    Each<Bomb>(root, [&](Bomb& b) { add.Add(b, {ElementKind::Bomb, b.calculation, ""}); });
    Each<Cutter>(root, [&](Cutter& c) { add.Add(c, {ElementKind::Cutter, c.calculation, ""}); });
    Each<Wall>(root, [&](Wall& w) {
        add.Add(w, {ElementKind::Wall, w.calculationTall, w.calculationWeight});
    });
    Each<Scaler>(root, [&](Scaler& s) {
        add.Add(s, {ElementKind::Scaler, s.calculationTall, s.calculationWeight});
    });
    Each<Gem>(root, [&](Gem& g) { add.Add(g, {ElementKind::Gem, "", ""}); });
    Each<Kicker>(root, [&](Kicker& k) { add.Add(k, {ElementKind::Kicker, "", ""}); });
    Each<TransGate>(root, [&](TransGate& g) { add.Add(g, {ElementKind::TransGate, "", ""}); });
    Each<PortalTransition>(root, [&](PortalTransition& p) {
        // An end whose exit lies far away carries the body to (or back from) the bonus area.
        const PortalTransition* exit = p.exit.Get();
        if (!exit) return;
        const float jump = std::abs(exit->transform()->position().z - p.transform()->position().z);
        if (jump < 100) return;
        const bool intoBonus = exit->transform()->position().z > kBonusAreaZ;
        if (intoBonus) view.bonusCentreX = exit->transform()->position().x;
        add.Add(p, {ElementKind::Gem, intoBonus ? std::to_string(kPortalGems) : "1", ""});
    });
    // Switches last: what they clear must already be listed.
    Each<Transmuter>(root, [&](Transmuter& t) {
        const int i = add.Add(t, {ElementKind::Transmuter, "", ""});
        if (i < 0) return;
        for (const TransmuteStruct& entry : t.transmutes) {
            const qv::GameObject* target = entry.target.Get();
            if (!target || entry.isTransmuted) continue;
            const int hit = add.Find(target);
            if (hit >= 0) view.input.elements[size_t(i)].clears.push_back(hit);
        }
    });

    const std::vector<qv::Vec2> samples = view.centre;
    const float bonusX = view.bonusCentreX;
    view.input.centre = [samples, bonusX](float z) {
        return z > kBonusAreaZ ? bonusX : CentreFromSamples(samples, z);
    };
    view.input.startX = at.x;
    view.input.startZ = at.z;
    return view;
}

}  // namespace game::bot
