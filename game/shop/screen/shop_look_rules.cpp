#include "game/shop/screen/shop_look_rules.h"

namespace game {

namespace {
constexpr qv::Color Rgb(int r, int g, int b) {
    return qv::Color(float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1.f);
}
}  // namespace

bool PaysWithMoney(LookCategory category) {
    return category == LookCategory::Item;
}

bool CanAfford(LookCategory category, int price, int coins, int money) {
    return (PaysWithMoney(category) ? money : coins) >= price;
}

PriceColors PriceColorsFor(bool affordable) {
    // Both faces keep the price readable (4.5 : 1 and more): a deep pink on white when it can
    // be bought, a burnt orange on a pale grey when it cannot.
    if (affordable) return {qv::Color(1, 1, 1, 1), Rgb(214, 0, 132)};
    return {Rgb(222, 222, 226), Rgb(168, 58, 0)};
}

std::string CurrentLookOf(ShopManager& shop, LookCategory category) {
    switch (category) {
        case LookCategory::Hat:
            return shop.CurrentHat();
        case LookCategory::Skin:
            return shop.CurrentSkin();
        case LookCategory::Item:
            return shop.CurrentItem();
        case LookCategory::None:
            break;
    }
    return "";
}

std::optional<int> TabIndex(const std::string& tab) {
    if (tab == "skin") return 0;
    if (tab == "hat") return 1;
    if (tab == "item") return 2;
    return std::nullopt;
}

const char* TabSpriteFor(int shown, int header) {
    return shown == header ? kTabChosenSprite : kTabSprite;
}

}  // namespace game
