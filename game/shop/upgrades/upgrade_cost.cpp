/*
 * Prices levels 0 to 3 from a list and later ones by a quadratic capped at the int32_t maximum.
 */
#include "game/shop/upgrades/upgrade_cost.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The level must be 0 to 3, or the default list would be read past its end.
int32_t Listed(const std::vector<int32_t>& costList, int level) {
    const auto i = static_cast<size_t>(level);
    return i < costList.size() ? costList[i] : kDefaultUpgradeCosts[i];
}

}  // namespace

int32_t UpgradeLevelCost(const std::vector<int32_t>& costList, int level) {
    level = std::max(level, 0);
    if (level <= 3) return Listed(costList, level);
    // 64-bit so the quadratic term cannot overflow before the clamp.
    const int64_t over = level - 3;
    // Level 4 gives 73 + 6 + 1 = 80, and level 5 gives 73 + 12 + 3 = 88.
    const int64_t price = int64_t{73} + 6 * over + over * (over + 1) / 2;
    return static_cast<int32_t>(std::min<int64_t>(price, std::numeric_limits<int32_t>::max()));
}

}  // namespace game
