/*
 * Binds each member of the shop record to the JSON key it is stored under, so these strings are
 * the save format and renaming one would lose sight of values already stored.
 */
#include "game/shop/shop_save.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(ShopSave) {
    t.Field("owned", &ShopSave::owned)
        .Field("newUnlocks", &ShopSave::newUnlocks)
        .Field("rvLocks", &ShopSave::rvLocks)
        .Field("currentSkin", &ShopSave::currentSkin)
        .Field("currentHat", &ShopSave::currentHat)
        .Field("currentItem", &ShopSave::currentItem)
        .Field("unlockItemShop", &ShopSave::unlockItemShop)
        .Field("itemShopGuideState", &ShopSave::itemShopGuideState);
}

}  // namespace game
