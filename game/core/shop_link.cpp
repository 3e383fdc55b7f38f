/*
 * Keeps the installed shop link in a function-local static and hands out a default link while none
 * is set.
 */
#include "game/core/shop_link.h"

namespace game {
namespace {
std::unique_ptr<ShopLink>& Installed() {
    static std::unique_ptr<ShopLink> link;
    return link;
}
}  // namespace

ShopLink& ShopLink::Get() {
    static ShopLink fallback;
    return Installed() ? *Installed() : fallback;
}

void ShopLink::Install(std::unique_ptr<ShopLink> link) {
    Installed() = std::move(link);
}

}  // namespace game
