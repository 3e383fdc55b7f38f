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

// Elements within a metre of each other along the road are met together, as one row.
struct Row {
    float z = 0;
    int begin = 0, end = 0;  // its members in Scratch::members
};

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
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

// What the search reads of an element, side by side for the rows' inner loops.
struct Member {
    float x = 0;
    float reach = 0;  // the largest centre distance at which the body touches it
    ElementKind kind = ElementKind::Harmless;
    int effect = -1;  // its id in the effect table
    int gems = 0;     // how many gems it stands for
};

// std::lround without the library call: half away from zero, exact wherever the sum in double
// is (all that a key meets); anything larger, infinite or not a number goes to the library.
int RoundedKey(float v) {
    if (!(std::abs(v) < 0x1p62f)) return int(std::lround(v));
    const double d = v;
    return int(d < 0 ? -int64_t(0.5 - d) : int64_t(d + 0.5));
}

struct Scratch {
    std::vector<Step> steps;
    std::vector<std::vector<bool>> clearedSets;  // [0] is all false
    std::vector<Member> elements;                // by element index
    EffectTable table;
    std::vector<int> order;    // elements ahead by distance
    std::vector<Row> rows;     // the rows ahead, nearest first
    std::vector<int> members;  // the rows' elements, row after row
    std::vector<State> beam, next, kept;
    // Lines of `next` ranked best first, with the score they were ranked by.
    struct Ranked {
        float score;
        int line;
    };
    std::vector<Ranked> ranked;
    std::vector<Span> spans;
    std::vector<int> hits, last;
    // A line's lane (quarter units), sizes (hundredths) and whether it is in the air, packed.
    struct Key {
        uint64_t laneTall, weightAir;
        Key(int lane, int tall, int weight, bool airborne)
            : laneTall(uint64_t(uint32_t(lane)) << 32 | uint32_t(tall)),
              weightAir(uint64_t(uint32_t(weight)) << 1 | uint64_t(airborne)) {}
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> seen;

    void Begin(const PlanInput& in) {
        steps.clear();
        clearedSets.resize(1);
        clearedSets[0].assign(in.elements.size(), false);
        elements.clear();
        for (const RoadElement& e : in.elements) {
            Member m;
            m.x = e.x;
            m.reach = e.halfWidth + kBodyRadius;
            m.kind = e.effect.kind;
            m.effect = table.Id(e.effect);
            if (m.kind == ElementKind::Gem)
                m.gems = e.effect.first.empty() ? 1 : std::atoi(e.effect.first.c_str());
            elements.push_back(m);
        }
        RowsAhead(in);
    }
    bool Cleared(const State& s, int element) const {
        return s.cleared != 0 && clearedSets[size_t(s.cleared)][size_t(element)];
    }
    BodySize Apply(int element, BodySize size) {
        return table.After(elements[size_t(element)].effect, size);
    }

private:
    void RowsAhead(const PlanInput& in) {
        order.clear();
        for (int i = 0; i < int(in.elements.size()); ++i)
            if (in.elements[i].z >= in.startZ - 0.3f) order.push_back(i);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return in.elements[a].z < in.elements[b].z; });
        rows.clear();
        members.clear();
        for (int i : order) {
            if (rows.empty() || in.elements[i].z - rows.back().z > 1.0f)
                rows.push_back({in.elements[i].z, int(members.size()), int(members.size())});
            members.push_back(i);
            rows.back().end = int(members.size());
        }
    }
};

void Touch(const PlanInput& in, int index, State& s, Scratch& w) {
    const Member& m = w.elements[size_t(index)];
    switch (m.kind) {
        case ElementKind::Gem:
            s.gems += m.gems;
            break;
        case ElementKind::Kicker:
            if (s.jumpFrom < 0) s.jumpFrom = in.elements[size_t(index)].z;
            break;
        case ElementKind::Transmuter: {
            // A new set only when the pad moves something (copied before it is changed).
            std::vector<bool> set = w.clearedSets[size_t(s.cleared)];
            bool changed = false;
            for (int c : in.elements[size_t(index)].clears)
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
    for (int k = row.begin; k < row.end; ++k) {
        const int i = w.members[size_t(k)];
        if (w.Cleared(s, i)) continue;
        if (std::abs(x - w.elements[size_t(i)].x) < w.elements[size_t(i)].reach) Touch(in, i, s, w);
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
        for (int k = row.begin; k < row.end; ++k) {
            const int i = w.members[size_t(k)];
            if (w.Cleared(s, i)) continue;
            const Member& e = w.elements[size_t(i)];
            const float d = std::abs(x - e.x);
            const float reach = e.reach;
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

    for (const Row& row : w.rows) {
        std::vector<State>& next = w.next;
        next.clear();
        int spansCleared = -1;  // the set w.spans were worked out for
        for (const State& s : beam) {
            if (!s.alive) continue;
            if (s.jumpFrom >= 0 && row.z < s.jumpFrom + kJumpLands) {
                next.push_back(s);
                Cross(in, row, s.x, next.back(), w);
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
                next.push_back(s);  // the line, carried on across the row
                Cross(in, row, x, next.back(), w);
            }
        }
        if (next.empty()) {
            // Boxed in: carry on straight through whatever stands there.
            for (const State& s : beam) {
                next.push_back(s);
                Cross(in, row, s.x, next.back(), w);
            }
        }
        // Ranked by score (ranking the lines' numbers gives the order the lines themselves would
        // be sorted in, ties included, at a fraction of the moves).
        std::vector<Scratch::Ranked>& ranked = w.ranked;
        ranked.clear();
        for (int i = 0; i < int(next.size()); ++i)
            ranked.push_back({next[size_t(i)].Score(), i});
        std::sort(
            ranked.begin(), ranked.end(),
            [](const Scratch::Ranked& a, const Scratch::Ranked& b) { return a.score > b.score; });
        // Keep the best few, but only one per lane and size so the beam stays varied.
        std::vector<State>& kept = w.kept;
        kept.clear();
        w.seen.clear();
        for (const Scratch::Ranked& r : ranked) {
            const State& s = next[size_t(r.line)];
            const Scratch::Key key{RoundedKey(s.x * 4), RoundedKey(s.size.tall * 100),
                                   RoundedKey(s.size.weight * 100), s.jumpFrom >= 0};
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
    for (const Row& row : w.rows) {
        Cross(in, row, in.startX, s, w);
        if (!s.alive) break;
    }
    return {s.size, s.gems, s.alive, RowsOf(s, w)};
}

}  // namespace game::bot
