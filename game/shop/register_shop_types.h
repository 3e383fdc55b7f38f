#pragma once
namespace game {
/// Registers the shop's components and data assets, and links the profile to the shop.
void RegisterShopTypes();
}  // namespace game
