#include "game/bot/line_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace game::bot {
namespace {

struct Row {
    float z = 0;
    std::vector<int> members;
};

// Elements grouped by their distance: those within a metre of each other are met together.
std::vector<Row> RowsAhead(const PlanInput& in) {
    std::vector<int> order;
    for (int i = 0; i < int(in.elements.size()); ++i)
        if (in.elements[i].z >= in.startZ - 0.3f) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return in.elements[a].z < in.elements[b].z; });
    std::vector<Row> rows;
    for (int i : order) {
        if (rows.empty() || in.elements[i].z - rows.back().z > 1.0f)
            rows.push_back({in.elements[i].z, {}});
        rows.back().members.push_back(i);
    }
    return rows;
}

// A lateral span of a row in which the body touches the same elements.
struct Span {
    float lo, hi;
};

// The planner's working memory, kept between calls so that a plan allocates nothing once the
// buffers have grown to the road's size.
struct Scratch;

// A line's choices so far: the row crossed and the one before it, shared by every line that
// branched from it (a beam state is then a few plain numbers, cheap to copy and sort).
struct Step {
    PlannedRow row;
    int parent = -1;
};

struct State {
    BodySize size;
    float x = 0;
    float z = 0;
    int gems = 0;
    bool alive = true;
    float jumpFrom = -1;  // z of the spring pad while airborne, else -1
    int cleared = 0;      // which set of moved-away elements (0: none moved)
    int last = -1;        // the newest of its steps

    float Score() const { return alive ? size.Power() * 100.f + float(gems) : -1e9f + z; }
};

// What an element's effect does to a size, kept between plans: the plans along a road meet the
// same gate texts at the same sizes over and over, and evaluating an expression costs thousands
// of instructions where a look-up costs a few.
struct Applied {
    int effect = -1;  // the effect's id in its table
    BodySize before, after;
};

// The table the plans share: effects by their texts, and sizes after each effect.
class EffectTable {
public:
    /// The id of `e`'s kind and texts, added when new.
    int Id(const Effect& e) {
        if (ids_.empty() || effects_.size() * 2 >= ids_.size())
            Grow(ids_, effects_.size() * 4 + 64);
        const size_t mask = ids_.size() - 1;
        for (size_t i = Hash(e) & mask;; i = (i + 1) & mask) {
            if (ids_[i] < 0) {
                effects_.push_back(e);
                ids_[i] = int(effects_.size()) - 1;
                return ids_[i];
            }
            const Effect& o = effects_[size_t(ids_[i])];
            if (o.kind == e.kind && o.first == e.first && o.second == e.second) return ids_[i];
        }
    }

    /// The size after effect `id`.
    BodySize After(int id, BodySize size) {
        // A long session meets endless sizes: start over rather than grow without end.
        if (used_ >= kMaxSizes) {
            applied_.clear();
            used_ = 0;
        }
        if (applied_.empty() || used_ * 2 >= applied_.size()) Rehash(applied_.size() * 2 + 256);
        Applied& a = applied_[Slot(id, size)];
        if (a.effect < 0) {
            a.effect = id;
            a.before = size;
            a.after = Apply(effects_[size_t(id)], size);
            ++used_;
        }
        return a.after;
    }

private:
    static constexpr size_t kMaxSizes = 1 << 16;

    static uint32_t Bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static size_t Hash(const Effect& e) {
        return std::hash<std::string>{}(e.first) * 31 + std::hash<std::string>{}(e.second) * 7 +
               size_t(e.kind);
    }
    static void Grow(std::vector<int>& ids, size_t size) {
        size_t n = 64;
        while (n < size)
            n *= 2;
        ids.assign(n, -1);
    }
    size_t Slot(int id, BodySize size) const {
        const size_t mask = applied_.size() - 1;
        size_t i = ((uint32_t(id) * 0x9E3779B1u) ^ (Bits(size.tall) * 0x85EBCA77u) ^
                    (Bits(size.weight) * 0xC2B2AE3Du)) &
                   mask;
        while (applied_[i].effect >= 0 &&
               !(applied_[i].effect == id && Bits(applied_[i].before.tall) == Bits(size.tall) &&
                 Bits(applied_[i].before.weight) == Bits(size.weight)))
            i = (i + 1) & mask;
        return i;
    }
    void Rehash(size_t size) {
        size_t n = 256;
        while (n < size)
            n *= 2;
        std::vector<Applied> old(n);
        old.swap(applied_);
        for (const Applied& a : old)
            if (a.effect >= 0) applied_[Slot(a.effect, a.before)] = a;
    }

    std::vector<Effect> effects_;
    std::vector<int> ids_;  // open addressing into effects_
    std::vector<Applied> applied_;
    size_t used_ = 0;
};

struct Scratch {
    std::vector<Step> steps;
    std::vector<std::vector<bool>> clearedSets;  // [0] is all false
    std::vector<int> effectOf;                   // each element's id in `table`
    EffectTable table;
    std::vector<State> beam, next, kept;
    std::vector<Span> spans;
    std::vector<int> hits, last;
    struct Key {
        int x, tall, weight;
        bool airborne;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> seen;

    void Begin(const PlanInput& in) {
        steps.clear();
        clearedSets.resize(1);
        clearedSets[0].assign(in.elements.size(), false);
        effectOf.clear();
        for (const RoadElement& e : in.elements)
            effectOf.push_back(table.Id(e.effect));
    }
    bool Cleared(const State& s, int element) const {
        return s.cleared != 0 && clearedSets[size_t(s.cleared)][size_t(element)];
    }
    BodySize Apply(int element, BodySize size) {
        return table.After(effectOf[size_t(element)], size);
    }
};

void Touch(const PlanInput& in, int index, State& s, Scratch& w) {
    const RoadElement& e = in.elements[index];
    switch (e.effect.kind) {
        case ElementKind::Gem:
            s.gems += e.effect.first.empty() ? 1 : std::atoi(e.effect.first.c_str());
            break;
        case ElementKind::Kicker:
            if (s.jumpFrom < 0) s.jumpFrom = e.z;
            break;
        case ElementKind::Transmuter: {
            // A new set only when the pad moves something (copied before it is changed).
            std::vector<bool> set = w.clearedSets[size_t(s.cleared)];
            bool changed = false;
            for (int c : e.clears)
                if (c >= 0 && c < int(set.size()) && !set[size_t(c)]) {
                    set[size_t(c)] = true;
                    changed = true;
                }
            if (changed) {
                w.clearedSets.push_back(std::move(set));
                s.cleared = int(w.clearedSets.size()) - 1;
            }
            break;
        }
        default:
            s.size = w.Apply(index, s.size);
            break;
    }
    if (s.size.Dead()) s.alive = false;
}

bool Airborne(const State& s, float z) {
    return s.jumpFrom >= 0 && z > s.jumpFrom + kJumpClearFrom && z < s.jumpFrom + kJumpClearTo;
}

// Runs one row at lateral position x: every element there that the body overlaps.
void Cross(const PlanInput& in, const Row& row, float x, State& s, Scratch& w) {
    if (s.jumpFrom >= 0 && row.z >= s.jumpFrom + kJumpLands) s.jumpFrom = -1;
    s.x = x;
    s.z = row.z;
    w.steps.push_back({{row.z, x}, s.last});
    s.last = int(w.steps.size()) - 1;
    if (Airborne(s, row.z)) return;
    for (int i : row.members) {
        if (w.Cleared(s, i)) continue;
        const RoadElement& e = in.elements[i];
        if (std::abs(x - e.x) < e.halfWidth + kBodyRadius) Touch(in, i, s, w);
        if (!s.alive) return;
    }
}

// Lateral spans of a row that touch the same set of elements, with a margin on each side.
void Spans(const PlanInput& in, const Row& row, const State& s, Scratch& w) {
    const float c = in.centre(row.z);
    std::vector<Span>& spans = w.spans;
    spans.clear();
    w.last.clear();
    bool open = false;
    for (float off = -2.75f; off <= 2.751f; off += 0.25f) {
        const float x = c + off;
        if (std::abs(x) > 3.9f) {
            open = false;
            continue;
        }
        std::vector<int>& hits = w.hits;
        hits.clear();
        bool ambiguous = false;
        for (int i : row.members) {
            if (w.Cleared(s, i)) continue;
            const RoadElement& e = in.elements[i];
            const float d = std::abs(x - e.x);
            const float reach = e.halfWidth + kBodyRadius;
            if (d < reach - kEdgeMargin)
                hits.push_back(i);
            else if (d <= reach + kEdgeMargin)
                ambiguous = true;
        }
        if (ambiguous) {
            open = false;
            continue;
        }
        if (open && hits == w.last) {
            spans.back().hi = x;
        } else {
            spans.push_back({x, x});
            w.last.swap(hits);
            open = true;
        }
    }
}

std::vector<PlannedRow> RowsOf(const State& s, const Scratch& w) {
    std::vector<PlannedRow> rows;
    for (int i = s.last; i >= 0; i = w.steps[size_t(i)].parent)
        rows.push_back(w.steps[size_t(i)].row);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

LineOutcome PlanBestLine(const PlanInput& in) {
    const std::vector<Row> rows = RowsAhead(in);
    Scratch& w = ThreadScratch();
    w.Begin(in);
    State first;
    first.size = in.start;
    first.x = in.startX;
    first.z = in.startZ;
    first.alive = !in.start.Dead();
    std::vector<State>& beam = w.beam;
    beam.assign(1, first);
    constexpr size_t kBeam = 40;

    for (const Row& row : rows) {
        std::vector<State>& next = w.next;
        next.clear();
        int spansCleared = -1;  // the set w.spans were worked out for
        for (const State& s : beam) {
            if (!s.alive) continue;
            if (s.jumpFrom >= 0 && row.z < s.jumpFrom + kJumpLands) {
                State t = s;
                Cross(in, row, s.x, t, w);
                next.push_back(t);
                continue;
            }
            const float reach = std::max(0.f, (row.z - s.z) * kLateralPerForward - 0.3f);
            // The spans depend on the line only through what it moved out of the way.
            if (s.cleared != spansCleared) {
                Spans(in, row, s, w);
                spansCleared = s.cleared;
            }
            for (const Span& span : w.spans) {
                // The nearest point of the span, kept a little inside it when there is room.
                float lo = span.lo, hi = span.hi;
                if (hi - lo > 0.5f) {
                    lo += 0.25f;
                    hi -= 0.25f;
                }
                const float x = std::clamp(s.x, lo, hi);
                if (std::abs(x - s.x) > reach) continue;
                State t = s;
                Cross(in, row, x, t, w);
                next.push_back(t);
            }
        }
        if (next.empty()) {
            // Boxed in: carry on straight through whatever stands there.
            for (const State& s : beam) {
                State t = s;
                Cross(in, row, s.x, t, w);
                next.push_back(t);
            }
        }
        std::sort(next.begin(), next.end(),
                  [](const State& a, const State& b) { return a.Score() > b.Score(); });
        // Keep the best few, but only one per lane and size so the beam stays varied.
        std::vector<State>& kept = w.kept;
        kept.clear();
        w.seen.clear();
        for (const State& s : next) {
            const Scratch::Key key{int(std::lround(s.x * 4)), int(std::lround(s.size.tall * 100)),
                                   int(std::lround(s.size.weight * 100)), s.jumpFrom >= 0};
            if (std::find(w.seen.begin(), w.seen.end(), key) != w.seen.end()) continue;
            w.seen.push_back(key);
            kept.push_back(s);
            if (kept.size() == kBeam) break;
        }
        beam.swap(kept);
    }
    const State& best =
        *std::max_element(beam.begin(), beam.end(),
                          [](const State& a, const State& b) { return a.Score() < b.Score(); });
    return {best.size, best.gems, best.alive, RowsOf(best, w)};
}

LineOutcome FollowStraightLine(const PlanInput& in) {
    Scratch& w = ThreadScratch();
    w.Begin(in);
    State s;
    s.size = in.start;
    s.x = in.startX;
    s.z = in.startZ;
    for (const Row& row : RowsAhead(in)) {
        Cross(in, row, in.startX, s, w);
        if (!s.alive) break;
    }
    return {s.size, s.gems, s.alive, RowsOf(s, w)};
}

}  // namespace game::bot
