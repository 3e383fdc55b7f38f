#pragma once
// What the shop sells, what the player owns and what the player wears. Owns the shop record
// (key "shop_save"), written whole at every change, and posts OnLookChange so the body follows.
#include <memory>
#include <optional>
#include <string>

#include "game/core/singleton.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_save.h"

namespace qv {
struct Material;
struct Prefab;
struct Sprite;
}  // namespace qv

namespace game {

/// The look categories, decided by substring in this order: hat, skin, item.
enum class LookCategory { None, Hat, Skin, Item };
LookCategory CategoryOf(const std::string& id);

class ShopManager : public Singleton<ShopManager> {
    QV_COMPONENT(ShopManager)
public:
    static constexpr const char* SAVE_NAME = "shop_save";
    /// Where an unreadable stored record is kept aside when a new record replaces it.
    static constexpr const char* UNREADABLE_SAVE_NAME = "shop_save.unreadable";
    static constexpr const char* DEFAULT_SKIN = "skin0";
    static constexpr const char* DEFAULT_HAT = "hat0";
    static constexpr const char* DEFAULT_ITEM = "item0";
    /// GetLowPrice / GetLowMoneyPrice when nothing is left to buy.
    static constexpr int kNothingLeft = 2147483647;

    /// The catalogue (none only when the asset is missing).
    std::shared_ptr<ShopData> shopData;
    bool Initialized = false;
    /// The live record. A stored text that cannot be read is moved aside and a new record
    /// started, so a purchase is never paid for without being kept.
    std::optional<ShopSave> data;

    void Awake() override;

    /// Loads the catalogue and the record.
    void Init();
    const ShopData* Data();

    std::string CurrentSkin();
    std::string CurrentHat();
    std::string CurrentItem();
    void SetCurrentSkin(const std::string& id) { SetCurrent(&ShopSave::currentSkin, id); }
    void SetCurrentHat(const std::string& id) { SetCurrent(&ShopSave::currentHat, id); }
    void SetCurrentItem(const std::string& id) { SetCurrent(&ShopSave::currentItem, id); }
    bool ItemShopUnlocked();
    void SetItemShopUnlocked(bool value);
    int ItemShopGuideState();
    void SetItemShopGuideState(int value);

    /// Grants a look: appended to owned, task progress, and either worn (equip) or marked new.
    void Unlock(const std::string& id, bool equip);
    /// Records a look obtained by a rewarded ad.
    void Claim(const std::string& id);
    bool Owned(const std::string& id);
    bool IsNew(const std::string& skinName);
    bool HasNew() { return false; }
    bool IsFullSkin() const;
    /// How many looks of `category` (hats, skins or items) are not yet owned; -1 without a
    /// catalogue.
    int LooksLeft(LookCategory category);
    /// The cheapest coin price (skins, hats) still to buy; kNothingLeft when none.
    int GetLowPrice() const;
    /// The cheapest money price (items) still to buy; kNothingLeft when none.
    int GetLowMoneyPrice() const;
    void SaveData();

    // Resources of the looks; none when missing.
    static std::shared_ptr<qv::Prefab> GetSkinModel();
    static std::shared_ptr<qv::Material> GetSkinMaterial(const std::string& id);
    static std::shared_ptr<qv::Sprite> GetSkinPreview(const std::string& id);
    static std::shared_ptr<qv::Prefab> GetHatModel(const std::string& id);
    static std::shared_ptr<qv::Sprite> GetHatPreview(const std::string& id);
    static std::shared_ptr<qv::Prefab> GetItemModel(const std::string& id);
    static std::shared_ptr<qv::Sprite> GetItemPreview(const std::string& id);

    /// Installs the profile's view of the shop (game/core/shop_link.h).
    static void InstallShopLink();

private:
    void EnsureInit() {
        if (!Initialized) Init();
    }
    void SetCurrent(std::string ShopSave::*field, const std::string& id);
    void PostLookChange(const std::string& id);
    int LowestUnowned(std::initializer_list<const std::vector<ShopEntry>*> lists) const;
};

}  // namespace game
