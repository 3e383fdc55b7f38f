#include "game/bot/line_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>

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

struct State {
    BodySize size;
    float x = 0;
    float z = 0;
    int gems = 0;
    bool alive = true;
    float jumpFrom = -1;  // z of the spring pad while airborne, else -1
    std::vector<bool> cleared;
    std::vector<PlannedRow> rows;

    float Score() const { return alive ? size.Power() * 100.f + float(gems) : -1e9f + z; }
};

void Touch(const PlanInput& in, int index, State& s) {
    const RoadElement& e = in.elements[index];
    switch (e.effect.kind) {
        case ElementKind::Gem:
            s.gems += e.effect.first.empty() ? 1 : std::atoi(e.effect.first.c_str());
            break;
        case ElementKind::Kicker:
            if (s.jumpFrom < 0) s.jumpFrom = e.z;
            break;
        case ElementKind::Transmuter:
            for (int c : e.clears)
                if (c >= 0 && c < int(s.cleared.size())) s.cleared[c] = true;
            break;
        default:
            s.size = Apply(e.effect, s.size);
            break;
    }
    if (s.size.Dead()) s.alive = false;
}

bool Airborne(const State& s, float z) {
    return s.jumpFrom >= 0 && z > s.jumpFrom + kJumpClearFrom && z < s.jumpFrom + kJumpClearTo;
}

// Runs one row at lateral position x: every element there that the body overlaps.
void Cross(const PlanInput& in, const Row& row, float x, State& s, float margin) {
    if (s.jumpFrom >= 0 && row.z >= s.jumpFrom + kJumpLands) s.jumpFrom = -1;
    s.x = x;
    s.z = row.z;
    s.rows.push_back({row.z, x});
    if (Airborne(s, row.z)) return;
    for (int i : row.members) {
        if (s.cleared[i]) continue;
        const RoadElement& e = in.elements[i];
        if (std::abs(x - e.x) < e.halfWidth + kBodyRadius + margin) Touch(in, i, s);
        if (!s.alive) return;
    }
}

// Lateral spans of a row that touch the same set of elements, with a margin on each side.
struct Span {
    float lo, hi;
};

std::vector<Span> Spans(const PlanInput& in, const Row& row, const State& s) {
    const float c = in.centre(row.z);
    std::vector<Span> spans;
    std::vector<int> last;
    bool open = false;
    for (float off = -2.75f; off <= 2.751f; off += 0.25f) {
        const float x = c + off;
        if (std::abs(x) > 3.9f) {
            open = false;
            continue;
        }
        std::vector<int> hits;
        bool ambiguous = false;
        for (int i : row.members) {
            if (s.cleared[i]) continue;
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
        if (open && hits == last) {
            spans.back().hi = x;
        } else {
            spans.push_back({x, x});
            last = hits;
            open = true;
        }
    }
    return spans;
}

}  // namespace

LineOutcome PlanBestLine(const PlanInput& in) {
    const std::vector<Row> rows = RowsAhead(in);
    State first;
    first.size = in.start;
    first.x = in.startX;
    first.z = in.startZ;
    first.alive = !in.start.Dead();
    first.cleared.assign(in.elements.size(), false);
    std::vector<State> beam{first};
    constexpr size_t kBeam = 40;

    for (const Row& row : rows) {
        std::vector<State> next;
        for (const State& s : beam) {
            if (!s.alive) continue;
            if (s.jumpFrom >= 0 && row.z < s.jumpFrom + kJumpLands) {
                State t = s;
                Cross(in, row, s.x, t, 0);
                next.push_back(std::move(t));
                continue;
            }
            const float reach = std::max(0.f, (row.z - s.z) * kLateralPerForward - 0.3f);
            for (const Span& span : Spans(in, row, s)) {
                // The nearest point of the span, kept a little inside it when there is room.
                float lo = span.lo, hi = span.hi;
                if (hi - lo > 0.5f) {
                    lo += 0.25f;
                    hi -= 0.25f;
                }
                const float x = std::clamp(s.x, lo, hi);
                if (std::abs(x - s.x) > reach) continue;
                State t = s;
                Cross(in, row, x, t, 0);
                next.push_back(std::move(t));
            }
        }
        if (next.empty()) {
            // Boxed in: carry on straight through whatever stands there.
            for (const State& s : beam) {
                State t = s;
                Cross(in, row, s.x, t, 0);
                next.push_back(std::move(t));
            }
        }
        std::sort(next.begin(), next.end(),
                  [](const State& a, const State& b) { return a.Score() > b.Score(); });
        // Keep the best few, but only one per lane and size so the beam stays varied.
        std::vector<State> kept;
        std::map<std::tuple<int, int, int, bool>, bool> seen;
        for (State& s : next) {
            auto key =
                std::make_tuple(int(std::lround(s.x * 4)), int(std::lround(s.size.tall * 100)),
                                int(std::lround(s.size.weight * 100)), s.jumpFrom >= 0);
            if (seen[key]) continue;
            seen[key] = true;
            kept.push_back(std::move(s));
            if (kept.size() == kBeam) break;
        }
        beam = std::move(kept);
    }
    const State& best =
        *std::max_element(beam.begin(), beam.end(),
                          [](const State& a, const State& b) { return a.Score() < b.Score(); });
    return {best.size, best.gems, best.alive, best.rows};
}

LineOutcome FollowStraightLine(const PlanInput& in) {
    State s;
    s.size = in.start;
    s.x = in.startX;
    s.z = in.startZ;
    s.cleared.assign(in.elements.size(), false);
    for (const Row& row : RowsAhead(in)) {
        Cross(in, row, in.startX, s, 0);
        if (!s.alive) break;
    }
    return {s.size, s.gems, s.alive, s.rows};
}

}  // namespace game::bot
