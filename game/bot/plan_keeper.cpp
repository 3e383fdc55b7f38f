#include "game/bot/plan_keeper.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace game::bot {
namespace {

// Read the same, bit for bit, apart from what it moves out of the way (compared separately:
// the indices shift as elements drop behind).
bool SameElement(const RoadElement& a, const RoadElement& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.halfWidth) == std::bit_cast<uint32_t>(b.halfWidth) &&
           a.effect.kind == b.effect.kind && a.clears.size() == b.clears.size() &&
           a.effect.first == b.effect.first && a.effect.second == b.effect.second;
}

}  // namespace

int PlanKeeper::NextRowIndex(float z) const {
    int i = 0;
    while (i < int(line_.rows.size()) && line_.rows[size_t(i)].z <= z + kRowPassed)
        ++i;
    return i;
}

const PlannedRow* PlanKeeper::NextRow(float z) const {
    const int i = NextRowIndex(z);
    return i < int(line_.rows.size()) ? &line_.rows[size_t(i)] : nullptr;
}

void PlanKeeper::Keep(const PlanInput& input, LineOutcome line) {
    input_.elements = input.elements;
    input_.startX = input.startX;
    input_.startZ = input.startZ;
    input_.start = input.start;
    line_ = std::move(line);
    nextRow_ = NextRowIndex(input.startZ);
    planned_ = true;
}

bool PlanKeeper::Stale(const PlanInput& now) {
    if (!planned_) return true;
    if (std::bit_cast<uint32_t>(now.start.tall) != std::bit_cast<uint32_t>(input_.start.tall) ||
        std::bit_cast<uint32_t>(now.start.weight) != std::bit_cast<uint32_t>(input_.start.weight))
        return true;
    if (NextRowIndex(now.startZ) != nextRow_) return true;
    // The road read now must be the planned one less what the body has left behind, in order.
    const std::vector<RoadElement>& was = input_.elements;
    const std::vector<RoadElement>& is = now.elements;
    matched_.assign(was.size(), -1);
    size_t j = 0;
    for (size_t i = 0; i < was.size(); ++i) {
        if (j < is.size() && SameElement(was[i], is[j])) {
            matched_[i] = int(j++);
        } else if (was[i].z >= now.startZ - 0.3f) {
            return true;  // gone or changed ahead of the body
        }
    }
    if (j != is.size()) return true;  // something new
    for (size_t i = 0; i < was.size(); ++i) {
        if (matched_[i] < 0) continue;
        const std::vector<int>& before = was[i].clears;
        const std::vector<int>& after = is[size_t(matched_[i])].clears;
        for (size_t k = 0; k < before.size(); ++k) {
            const int c = before[k];
            const int moved = c >= 0 && c < int(was.size()) ? matched_[size_t(c)] : c;
            if (moved != after[k]) return true;
        }
    }
    return false;
}

}  // namespace game::bot
