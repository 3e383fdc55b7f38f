#include "game/shop/register_shop_types.h"

#include "engine/assets/resources.h"
#include "engine/core/reflection.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_manager.h"

namespace game {

void RegisterShopTypes() {
    qv::TypeRegistry::Add<ShopManager>();
    qv::Resources::RegisterDataAsset<ShopData>();
    ShopManager::InstallShopLink();
}

}  // namespace game
