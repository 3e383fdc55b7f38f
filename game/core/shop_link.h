#pragma once
// What the profile asks of the shop. The shop installs its own link when it starts up; until
// then the default link owns nothing and has nothing to sell, so no shop rule fires.
#include <memory>
#include <string>

namespace game {

class ShopLink {
public:
    virtual ~ShopLink() = default;
    /// The lowest money price among entries not yet owned (ShopManager.GetLowMoneyPrice).
    virtual int GetLowMoneyPrice() { return kNothingForSale; }
    /// The shop owns the look with this id (ShopManager.Owned).
    virtual bool Owned(const std::string& /*id*/) { return false; }
    /// The item-shop guide state: 0 not yet started.
    virtual int ItemShopGuideState() { return 0; }
    /// Sets the guide state (the shop writes its record).
    virtual void SetItemShopGuideState(int /*state*/) {}
    /// The item shop has been unlocked.
    virtual bool ItemShopUnlocked() { return false; }

    /// A price no amount of money exceeds.
    static constexpr int kNothingForSale = 2147483647;

    /// The installed link (the default one when none was installed).
    static ShopLink& Get();
    /// Installs `link`; none restores the default.
    static void Install(std::unique_ptr<ShopLink> link);
};

}  // namespace game
