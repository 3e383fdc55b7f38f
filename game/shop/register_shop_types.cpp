/*
 * Makes the shop's component classes known to the type registry and ShopData known to the resource
 * loader, then installs the shop link through ShopManager. The list is kept by hand, so a new shop
 * component needs its own Add line here.
 */
#include "game/shop/register_shop_types.h"

#include "engine/assets/resources.h"
#include "engine/core/reflection.h"
#include "game/shop/screen/shop_button.h"
#include "game/shop/screen/shop_item_view.h"
#include "game/shop/screen/shop_preview_stage.h"
#include "game/shop/screen/shop_scene.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_manager.h"
#include "game/shop/upgrades/upgrade.h"
#include "game/shop/upgrades/upgrade_button.h"

namespace game {

void RegisterShopTypes() {
    qv::TypeRegistry::Add<ShopManager>();
    qv::TypeRegistry::Add<ShopButton>();
    qv::TypeRegistry::Add<ShopScene>();
    qv::TypeRegistry::Add<ShopItemView>();
    qv::TypeRegistry::Add<ShopPreviewStage>();
    qv::TypeRegistry::Add<Upgrade>();
    qv::TypeRegistry::Add<UpgradeButton>();
    qv::Resources::RegisterDataAsset<ShopData>();
    ShopManager::InstallShopLink();
}

}  // namespace game
