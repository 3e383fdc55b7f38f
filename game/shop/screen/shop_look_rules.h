#pragma once
// The shop screen's small rules, kept apart from the components so they can be checked alone:
// which currency pays for a look, the price colours, and what each tab shows.
#include <optional>
#include <string>

#include "engine/math/math.h"
#include "game/shop/shop_manager.h"

namespace game {

/// Items are paid in money, skins and hats in coins.
bool PaysWithMoney(LookCategory category);
/// Enough of the category's currency for `price`.
bool CanAfford(LookCategory category, int price, int coins, int money);

/// The price face's colours: the currency background and the price text.
struct PriceColors {
    qv::Color image;
    qv::Color text;
};
PriceColors PriceColorsFor(bool affordable);

/// The look of `category` being worn now ("" for no category).
std::string CurrentLookOf(ShopManager& shop, LookCategory category);

/// Header sprites of the three tabs, shown and not shown.
inline constexpr const char* kTabSprite = "UI/Shop/Tabicon/shop_tab";
inline constexpr const char* kTabChosenSprite = "UI/Shop/Tabicon/shop_tab_choose";

/// The tab names and their index (skin 0, hat 1, item 2); none for any other text.
std::optional<int> TabIndex(const std::string& tab);
/// The sprite of header `header` while tab `shown` is open.
const char* TabSpriteFor(int shown, int header);

}  // namespace game
