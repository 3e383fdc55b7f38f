#pragma once
// The shop record: what the player owns and wears, stored as one JSON object under "shop_save",
// members in this order.
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

struct ShopSave {
    QV_STRUCT(ShopSave)
public:
    /// Ids owned, in the order they were gained (an id may repeat).
    std::vector<std::string> owned;
    /// Ids gained without being put on and not selected since.
    std::vector<std::string> newUnlocks;
    /// Ids recorded by Claim.
    std::vector<std::string> rvLocks;
    std::string currentSkin;
    std::string currentHat;
    /// "item0" shows no item.
    std::string currentItem;
    /// The item category is open in the shop.
    bool unlockItemShop = false;
    /// Item-shop guide: 0 not started, 1 running, 2 done.
    int itemShopGuideState = 0;
};

}  // namespace game
