/*
 * Turns a road's component tree into the planner's flat element list. The first Read of a road
 * runs Index, which walks the whole tree once, keeps the components the planner cares about and
 * samples the centre line. Each Read then sends the kept elements through AddElement, which copies
 * their current expressions, and Collector, which leaves out those that are off, behind the body
 * or in the other area. The kept entries double as a cache of trigger placement, so reading writes
 * to them. Indices in `clears` refer to the view being built, so pads must be read after their
 * targets. The sizes in `input.start` are not filled in here.
 */
#include "game/bot/road_reader.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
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

// Lives for one Read: appends to the view it was given and remembers which object each index came
// from, so a pad read later can turn its targets into indices.
class Collector {
public:
    Collector(RoadView& view, const qv::Vec3& at) : view_(view), at_(at) {}

    // Returns the new element's index, or -1 when it is left out. The placement is refreshed
    // before the position test, so an element skipped for where it stands is still cached for the
    // next read.
    int Add(RoadReader::Element& entry, const qv::Component& c, Effect effect) {
        const qv::BoxCollider* box = LiveTrigger(c);
        if (!box) return -1;
        const qv::Transform* t = c.transform();
        // The trigger's place walks the object's parents: worked out again only when the object,
        // a parent or the box changed since the last read.
        if (!entry.placed || entry.version != t->version() || entry.boxCenter != box->center() ||
            entry.boxSize != box->size()) {
            const qv::Vec3 scale = t->lossyScale();
            // The box centre is local to the object, hence scale, rotation, then position. A
            // mirrored object still gets a positive width: size 2 at scale -1.5 gives a half width
            // of 1.5.
            entry.at = t->position() + t->rotation() * (box->center() * scale);
            entry.halfWidth = std::abs(box->size().x * scale.x) * 0.5f;
            entry.version = t->version();
            entry.boxCenter = box->center();
            entry.boxSize = box->size();
            entry.placed = true;
        }
        const qv::Vec3 p = entry.at;
        const bool bonus = at_.z > kBonusAreaZ;
        // With the body at z 100, an element at 99.8 stays and one at 99.6 goes. PlanKeeper::Stale
        // allows the same 0.3: with a smaller slack here, an element just dropped would look gone
        // from ahead and force a new plan.
        if ((p.z > kBonusAreaZ) != bonus || p.z < at_.z - 0.3f) return -1;
        RoadElement e;
        e.effect = std::move(effect);
        e.x = p.x;
        e.z = p.z;
        e.halfWidth = entry.halfWidth;
        // Recorded before the push, while the list's size is still the index the element is about
        // to get.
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
    // The first part replaces the value passed in; comparing it with the starting 3 would hold
    // every wider road at 3.
    halfWidth = anyBefore ? std::min(halfWidth, half) : half;
    // At least 1, so a part of no length gives one sample instead of a division by zero. A part 5
    // long is sampled at 0, 2 and 4; the stretch after that is interpolated towards the next
    // part's samples.
    const float len = std::max(1.f, part.Length());
    for (float s = 0; s <= len; s += 2) {
        const qv::Vec3 p = part.GetPointAtTime(s / len);
        centre.push_back({p.x, p.z});
    }
}

// An end whose exit lies far away carries the body to (or back from) the bonus area.
void AddPortal(Collector& add, RoadView& view, RoadReader::Element& entry,
               const PortalTransition& p) {
    const PortalTransition* exit = p.exit.Get();
    if (!exit) return;
    const float jump = std::abs(exit->transform()->position().z - p.transform()->position().z);
    // An exit this near is an ordinary hop and is not listed. A portal at z 300 with its exit at
    // 1300 is listed as a gem worth kPortalGems, and the way back as one gem.
    if (jump < 100) return;
    const bool intoBonus = exit->transform()->position().z > kBonusAreaZ;
    // Set before Add decides, so the bonus centre is known even when the body is already inside
    // and the entry portal itself is left out.
    if (intoBonus) view.bonusCentreX = exit->transform()->position().x;
    add.Add(entry, p, {ElementKind::Gem, intoBonus ? std::to_string(kPortalGems) : "1", ""});
}

}  // namespace

// Samples carry z in their y. Between (0, 10) and (4, 20), z 15 gives x 2; with no samples the
// centre is 0. The two end checks also guarantee that the search lands past the first sample and
// before the end, so `it - 1` and `*it` both exist.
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
    // Half width 3 with `keep` 0.5 allows 2.5 to either side. A `keep` beyond the half width gives
    // 0, hence the centre itself; a negative room would hand clamp its bounds the wrong way round.
    const float room = std::max(0.f, halfWidth - keep);
    return std::clamp(x, c - room, c + room);
}

namespace {

// The class of element `c`, false when the bot does not read it (a solid road part gives the centre
// line instead).
bool ClassOf(qv::Component* c, ElementKind& kind) {
    // The first cast that succeeds decides. A portal goes as Harmless only up to AddPortal, which
    // lists it as a Gem.
    if (qv::ComponentCast<TallGate>(c))
        kind = ElementKind::TallGate;
    else if (qv::ComponentCast<WeightGate>(c))
        kind = ElementKind::WeightGate;
    else if (qv::ComponentCast<Barrier>(c))
        kind = ElementKind::Barrier;
    else if (qv::ComponentCast<Bomb>(c))
        kind = ElementKind::Bomb;
    else if (qv::ComponentCast<Cutter>(c))
        kind = ElementKind::Cutter;
    else if (qv::ComponentCast<Wall>(c))
        kind = ElementKind::Wall;
    else if (qv::ComponentCast<Scaler>(c))
        kind = ElementKind::Scaler;
    else if (qv::ComponentCast<Gem>(c))
        kind = ElementKind::Gem;
    else if (qv::ComponentCast<Kicker>(c))
        kind = ElementKind::Kicker;
    else if (qv::ComponentCast<TransGate>(c))
        kind = ElementKind::TransGate;
    else if (qv::ComponentCast<PortalTransition>(c))
        kind = ElementKind::Harmless;
    else if (qv::ComponentCast<Transmuter>(c))
        kind = ElementKind::Transmuter;
    else
        return false;
    return true;
}

// What the reader makes of a component's class: worked out by casts once per concrete class, since
// a road holds thousands of scenery components that would each go through a dozen casts.
struct ClassRole {
    bool solidRoad = false;
    bool element = false;
    // Means something only when `element` is true.
    ElementKind kind = ElementKind::Gem;
};
const ClassRole& RoleOf(qv::Component* c) {
    // One table per thread, so no lock is needed. The returned reference survives later
    // insertions, because unordered_map does not move its entries when it grows.
    thread_local std::unordered_map<const std::type_info*, ClassRole> roles;
    auto [it, added] = roles.try_emplace(&typeid(*c));
    if (added) {
        ClassRole& role = it->second;
        role.solidRoad = qv::ComponentCast<RoadCreator::SolidRoad>(c) != nullptr;
        role.element = !role.solidRoad && ClassOf(c, role.kind);
    }
    return it->second;
}

// The static casts rely on `kind` having come from ClassOf's cast of this same component, so the
// two lists must change together. Expressions are copied afresh on each call: a gate's new value
// shows even while its placement comes from the cache.
void AddElement(Collector& add, RoadView& view, RoadReader::Element& entry, qv::Component* c) {
    switch (entry.kind) {
        case ElementKind::TallGate: {
            auto* gate = static_cast<TallGate*>(c);
            add.Add(entry, *gate, {ElementKind::TallGate, gate->calculation, ""});
            break;
        }
        case ElementKind::WeightGate: {
            auto* gate = static_cast<WeightGate*>(c);
            add.Add(entry, *gate, {ElementKind::WeightGate, gate->calculation, ""});
            break;
        }
        case ElementKind::Barrier: {
            auto* barrier = static_cast<Barrier*>(c);
            if (barrier->active)
                add.Add(entry, *barrier, {ElementKind::Barrier, barrier->calculation, ""});
            break;
        }
        case ElementKind::Bomb: {
            auto* bomb = static_cast<Bomb*>(c);
            add.Add(entry, *bomb, {ElementKind::Bomb, bomb->calculation, ""});
            break;
        }
        case ElementKind::Cutter: {
            auto* cutter = static_cast<Cutter*>(c);
            add.Add(entry, *cutter, {ElementKind::Cutter, cutter->calculation, ""});
            break;
        }
        case ElementKind::Wall: {
            auto* wall = static_cast<Wall*>(c);
            add.Add(entry, *wall,
                    {ElementKind::Wall, wall->calculationTall, wall->calculationWeight});
            break;
        }
        case ElementKind::Scaler: {
            auto* scaler = static_cast<Scaler*>(c);
            add.Add(entry, *scaler,
                    {ElementKind::Scaler, scaler->calculationTall, scaler->calculationWeight});
            break;
        }
        case ElementKind::Gem:
            add.Add(entry, *c, {ElementKind::Gem, "", ""});
            break;
        case ElementKind::Kicker:
            add.Add(entry, *c, {ElementKind::Kicker, "", ""});
            break;
        case ElementKind::TransGate:
            add.Add(entry, *c, {ElementKind::TransGate, "", ""});
            break;
        case ElementKind::Harmless:
            AddPortal(add, view, entry, *static_cast<PortalTransition*>(c));
            break;
        case ElementKind::Transmuter: {
            auto* pad = static_cast<Transmuter*>(c);
            const int i = add.Add(entry, *pad, {ElementKind::Transmuter, "", ""});
            if (i < 0) return;
            // Targets that are gone, already transmuted or left out of this read are skipped, so
            // `clears` holds only indices valid in this view.
            for (const TransmuteStruct& t : pad->transmutes) {
                const qv::GameObject* target = t.target.Get();
                if (!target || t.isTransmuted) continue;
                const int hit = add.Find(target);
                if (hit >= 0) view.input.elements[size_t(i)].clears.push_back(hit);
            }
            break;
        }
    }
}

}  // namespace

void RoadReader::Index(Road& road) {
    road_ = &road;
    centre_.clear();
    elements_.clear();
    // Stands when no active solid part sets a width.
    halfWidth_ = 3;
    bool anyPart = false;
    std::vector<Element> switches;
    // Inactive objects too: the bonus area's way out only shows once the body is inside.
    road.gameObject()->VisitTree(true, [&](const qv::GameObject& g) {
        for (const auto& owned : g.components()) {
            qv::Component* c = owned.get();
            const ClassRole& role = RoleOf(c);
            if (role.solidRoad) {
                // A solid part's visibility is judged once, here; an element's is judged at each
                // read by LiveTrigger.
                if (g.activeInHierarchy())
                    AddCentreLine(centre_, halfWidth_, *static_cast<RoadCreator::SolidRoad*>(c),
                                  anyPart);
                anyPart = true;
            } else if (role.element) {
                Element e{c};
                e.kind = role.kind;
                (e.kind == ElementKind::Transmuter ? switches : elements_).push_back(e);
            }
        }
        return true;
    });
    // Switches last: what they clear must already be listed.
    elements_.insert(elements_.end(), switches.begin(), switches.end());
    // Parts are met in tree order, but CentreFromSamples does a binary search and needs rising z.
    std::sort(centre_.begin(), centre_.end(),
              [](const qv::Vec2& a, const qv::Vec2& b) { return a.y < b.y; });
}

RoadView RoadReader::Read(Road& road, const qv::Vec3& at) {
    if (road_.Get() != &road) Index(road);
    RoadView view;
    view.centre = centre_;
    view.halfWidth = halfWidth_;
    Collector add(view, at);
    // Taken by reference, so the placement Add works out stays for the next read. An element whose
    // component is gone is passed over.
    for (Element& element : elements_)
        if (qv::Component* c = element.component.Get()) AddElement(add, view, element, c);

    // Must follow the loop, since AddPortal fills in the bonus centre there. The function below
    // owns copies of all it uses, so the view can be moved or outlive the reader.
    const float bonusX = view.bonusCentreX;
    view.input.centre = [samples = centre_, bonusX](float z) {
        return z > kBonusAreaZ ? bonusX : CentreFromSamples(samples, z);
    };
    view.input.startX = at.x;
    view.input.startZ = at.z;
    return view;
}

}  // namespace game::bot
