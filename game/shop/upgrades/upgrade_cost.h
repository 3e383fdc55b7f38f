#pragma once
// The price curve shared by the three upgrades (tall, weight, speed). There is no top level, so
// the curve keeps rising: past the listed levels each step costs (level + 3) more than the last.
#include <cstdint>
#include <vector>

namespace game {

/// The prices of the first levels when a button's own list leaves one out.
inline const std::vector<int32_t> kDefaultUpgradeCosts = {50, 60, 66, 73};

/// The price of buying the level after `level` (0 for a new player). Levels 0..3 come from
/// `costList` (a missing or short list falls back to the default prices); above that the price
/// grows from the level-3 price. A negative level (a damaged save) is priced as level 0, and the
/// price stops at the largest 32-bit value instead of wrapping for absurd levels.
int32_t UpgradeLevelCost(const std::vector<int32_t>& costList, int level);

}  // namespace game
