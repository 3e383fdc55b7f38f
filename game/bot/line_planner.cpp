#include "game/bot/line_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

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

// What touching an element does to a size, looked up before the expressions are evaluated again:
// many lines of the beam meet the same element at the same size.
struct Applied {
    int element = -1;
    BodySize before, after;
};

struct Scratch {
    std::vector<Step> steps;
    std::vector<std::vector<bool>> clearedSets;  // [0] is all false
    std::vector<Applied> applied;                // open addressing, a power of two in size
    size_t appliedUsed = 0;
    std::vector<State> beam, next, kept;
    std::vector<Span> spans;
    std::vector<int> hits, last;
    struct Key {
        int x, tall, weight;
        bool airborne;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> seen;

    void Begin(size_t elements) {
        steps.clear();
        clearedSets.resize(1);
        clearedSets[0].assign(elements, false);
        applied.assign(256, Applied{});
        appliedUsed = 0;
    }
    bool Cleared(const State& s, int element) const {
        return s.cleared != 0 && clearedSets[size_t(s.cleared)][size_t(element)];
    }
    BodySize Apply(const PlanInput& in, int element, BodySize size);
};

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

bool Same(BodySize a, BodySize b) {
    return Bits(a.tall) == Bits(b.tall) && Bits(a.weight) == Bits(b.weight);
}

size_t Slot(const std::vector<Applied>& table, int element, BodySize size) {
    const size_t mask = table.size() - 1;
    const size_t h = (uint32_t(element) * 0x9E3779B1u) ^ (Bits(size.tall) * 0x85EBCA77u) ^
                     (Bits(size.weight) * 0xC2B2AE3Du);
    size_t i = h & mask;
    while (table[i].element >= 0 && !(table[i].element == element && Same(table[i].before, size)))
        i = (i + 1) & mask;
    return i;
}

BodySize Scratch::Apply(const PlanInput& in, int element, BodySize size) {
    if (appliedUsed * 2 >= applied.size()) {
        std::vector<Applied> old(applied.size() * 2);
        old.swap(applied);
        for (const Applied& a : old)
            if (a.element >= 0) applied[Slot(applied, a.element, a.before)] = a;
    }
    Applied& a = applied[Slot(applied, element, size)];
    if (a.element < 0) {
        a.element = element;
        a.before = size;
        a.after = game::bot::Apply(in.elements[size_t(element)].effect, size);
        ++appliedUsed;
    }
    return a.after;
}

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
            s.size = w.Apply(in, index, s.size);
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
    w.Begin(in.elements.size());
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
        for (const State& s : beam) {
            if (!s.alive) continue;
            if (s.jumpFrom >= 0 && row.z < s.jumpFrom + kJumpLands) {
                State t = s;
                Cross(in, row, s.x, t, w);
                next.push_back(t);
                continue;
            }
            const float reach = std::max(0.f, (row.z - s.z) * kLateralPerForward - 0.3f);
            Spans(in, row, s, w);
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
    w.Begin(in.elements.size());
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
