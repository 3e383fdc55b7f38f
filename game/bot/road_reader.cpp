#include "game/bot/road_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
        const qv::Vec3 scale = t->lossyScale();
        const qv::Vec3 p = t->position() + t->rotation() * (box->center() * scale);
        const bool bonus = at_.z > kBonusAreaZ;
        if ((p.z > kBonusAreaZ) != bonus || p.z < at_.z - 0.3f) return -1;
        RoadElement e;
        e.effect = std::move(effect);
        e.x = p.x;
        e.z = p.z;
        e.halfWidth =
            halfWidthOverride >= 0 ? halfWidthOverride : std::abs(box->size().x * scale.x) * 0.5f;
        byObject_.push_back({c.gameObject(), int(view_.input.elements.size())});
        view_.input.elements.push_back(std::move(e));
        return int(view_.input.elements.size()) - 1;
    }
    /// The element of `g`, the last one listed when it has more than one (only switches ask).
    int Find(const qv::GameObject* g) const {
        for (auto it = byObject_.rbegin(); it != byObject_.rend(); ++it)
            if (it->first == g) return it->second;
        return -1;
    }

private:
    RoadView& view_;
    qv::Vec3 at_;
    std::vector<std::pair<const qv::GameObject*, int>> byObject_;
};

// Samples of a solid part's centre line every two units; the narrowest part sets the width.
void AddCentreLine(std::vector<qv::Vec2>& centre, float& halfWidth, RoadCreator::SolidRoad& part,
                   bool anyBefore) {
    const float half = std::abs(part.Width);
    halfWidth = anyBefore ? std::min(halfWidth, half) : half;
    const float len = std::max(1.f, part.Length());
    for (float s = 0; s <= len; s += 2) {
        const qv::Vec3 p = part.GetPointAtTime(s / len);
        centre.push_back({p.x, p.z});
    }
}

// An end whose exit lies far away carries the body to (or back from) the bonus area.
void AddPortal(Collector& add, RoadView& view, const PortalTransition& p) {
    const PortalTransition* exit = p.exit.Get();
    if (!exit) return;
    const float jump = std::abs(exit->transform()->position().z - p.transform()->position().z);
    if (jump < 100) return;
    const bool intoBonus = exit->transform()->position().z > kBonusAreaZ;
    if (intoBonus) view.bonusCentreX = exit->transform()->position().x;
    add.Add(p, {ElementKind::Gem, intoBonus ? std::to_string(kPortalGems) : "1", ""});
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

float RoadView::OnRoad(float x, float z, float keep) const {
    const float c = input.centre(z);
    const float room = std::max(0.f, halfWidth - keep);
    return std::clamp(x, c - room, c + room);
}

namespace {

// Element classes the bot reads (a solid road part gives the centre line instead).
bool IsElement(qv::Component* c) {
    return qv::ComponentCast<TallGate>(c) || qv::ComponentCast<WeightGate>(c) ||
           qv::ComponentCast<Barrier>(c) || qv::ComponentCast<Bomb>(c) ||
           qv::ComponentCast<Cutter>(c) || qv::ComponentCast<Wall>(c) ||
           qv::ComponentCast<Scaler>(c) || qv::ComponentCast<Gem>(c) ||
           qv::ComponentCast<Kicker>(c) || qv::ComponentCast<TransGate>(c) ||
           qv::ComponentCast<PortalTransition>(c) || qv::ComponentCast<Transmuter>(c);
}

void AddElement(Collector& add, RoadView& view, qv::Component* c) {
    if (auto* gate = qv::ComponentCast<TallGate>(c)) {
        add.Add(*gate, {ElementKind::TallGate, gate->calculation, ""});
    } else if (auto* gate = qv::ComponentCast<WeightGate>(c)) {
        add.Add(*gate, {ElementKind::WeightGate, gate->calculation, ""});
    } else if (auto* barrier = qv::ComponentCast<Barrier>(c)) {
        if (barrier->active) add.Add(*barrier, {ElementKind::Barrier, barrier->calculation, ""});
    } else if (auto* bomb = qv::ComponentCast<Bomb>(c)) {
        add.Add(*bomb, {ElementKind::Bomb, bomb->calculation, ""});
    } else if (auto* cutter = qv::ComponentCast<Cutter>(c)) {
        add.Add(*cutter, {ElementKind::Cutter, cutter->calculation, ""});
    } else if (auto* wall = qv::ComponentCast<Wall>(c)) {
        add.Add(*wall, {ElementKind::Wall, wall->calculationTall, wall->calculationWeight});
    } else if (auto* scaler = qv::ComponentCast<Scaler>(c)) {
        add.Add(*scaler, {ElementKind::Scaler, scaler->calculationTall, scaler->calculationWeight});
    } else if (auto* gem = qv::ComponentCast<Gem>(c)) {
        add.Add(*gem, {ElementKind::Gem, "", ""});
    } else if (auto* kicker = qv::ComponentCast<Kicker>(c)) {
        add.Add(*kicker, {ElementKind::Kicker, "", ""});
    } else if (auto* trans = qv::ComponentCast<TransGate>(c)) {
        add.Add(*trans, {ElementKind::TransGate, "", ""});
    } else if (auto* portal = qv::ComponentCast<PortalTransition>(c)) {
        AddPortal(add, view, *portal);
    } else if (auto* pad = qv::ComponentCast<Transmuter>(c)) {
        const int i = add.Add(*pad, {ElementKind::Transmuter, "", ""});
        if (i < 0) return;
        for (const TransmuteStruct& entry : pad->transmutes) {
            const qv::GameObject* target = entry.target.Get();
            if (!target || entry.isTransmuted) continue;
            const int hit = add.Find(target);
            if (hit >= 0) view.input.elements[size_t(i)].clears.push_back(hit);
        }
    }
}

}  // namespace

void RoadReader::Index(Road& road) {
    road_ = &road;
    centre_.clear();
    elements_.clear();
    halfWidth_ = 3;
    bool anyPart = false;
    std::vector<qv::Handle<qv::Component>> switches;
    // Inactive objects too: the bonus area's way out only shows once the body is inside.
    road.gameObject()->VisitTree(true, [&](const qv::GameObject& g) {
        for (const auto& owned : g.components()) {
            qv::Component* c = owned.get();
            if (auto* part = qv::ComponentCast<RoadCreator::SolidRoad>(c)) {
                if (g.activeInHierarchy()) AddCentreLine(centre_, halfWidth_, *part, anyPart);
                anyPart = true;
            } else if (qv::ComponentCast<Transmuter>(c)) {
                switches.push_back(c);
            } else if (IsElement(c)) {
                elements_.push_back(c);
            }
        }
        return true;
    });
    // Switches last: what they clear must already be listed.
    elements_.insert(elements_.end(), switches.begin(), switches.end());
    std::sort(centre_.begin(), centre_.end(),
              [](const qv::Vec2& a, const qv::Vec2& b) { return a.y < b.y; });
}

RoadView RoadReader::Read(Road& road, const qv::Vec3& at) {
    if (road_.Get() != &road) Index(road);
    RoadView view;
    view.centre = centre_;
    view.halfWidth = halfWidth_;
    Collector add(view, at);
    for (const qv::Handle<qv::Component>& element : elements_)
        if (qv::Component* c = element.Get()) AddElement(add, view, c);

    const float bonusX = view.bonusCentreX;
    view.input.centre = [samples = centre_, bonusX](float z) {
        return z > kBonusAreaZ ? bonusX : CentreFromSamples(samples, z);
    };
    view.input.startX = at.x;
    view.input.startZ = at.z;
    return view;
}

}  // namespace game::bot
