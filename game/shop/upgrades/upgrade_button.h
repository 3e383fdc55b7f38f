#pragma once
// One upgrade card of the start screen: its level, the price of the next level, and which face
// it shows — the coin face when the coins cover the price, the rewarded-ad face otherwise.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/shop/upgrades/upgrade_cost.h"

namespace qv {
class GameObject;
class Text;
}  // namespace qv

namespace game {

class UpgradeButton : public qv::Component {
    QV_COMPONENT(UpgradeButton)
public:
    /// The coin face: price and coin icon.
    qv::Handle<qv::GameObject> CoinLayer;
    /// The ad face: the level for a rewarded ad.
    qv::Handle<qv::GameObject> FreeLayer;
    qv::Handle<qv::Text> CostTxt;
    qv::Handle<qv::Text> LevelTxt;
    /// Prices of levels 0 to 3; the curve continues from there.
    std::vector<int32_t> cost_list = kDefaultUpgradeCosts;
    /// Price of the next level, as last evaluated.
    int32_t cost = 0;
    /// The coins cover `cost`, as last evaluated.
    bool enough_coin = false;

    /// The price of buying the level after `lv`.
    int32_t GetLevelCost(int lv) const;
    /// Re-evaluates the card for upgrade level `level` and `coin` coins.
    void ChangeState(int level, int coin);
    /// Shows the face that matches `enough_coin`.
    void ChangeShow();
    bool CheckState() const { return enough_coin; }
    int32_t GetCost() const { return cost; }
};

}  // namespace game
