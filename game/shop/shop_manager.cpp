/*
 * Keeps the player's shop record (owned, worn and newly gained looks, item-shop state) and answers
 * questions about it against the catalogue. Init loads the catalogue and then the saved record, or
 * builds a starting record; many methods call EnsureInit first so they work before Awake. Changes
 * are made in memory and written out whole by SaveData, and a change of worn look is also
 * announced on the event bus. At the end, a small adapter gives the profile the same answers
 * through ShopLink.
 */
#include "game/shop/shop_manager.h"

#include <algorithm>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/render/material.h"
#include "engine/storage/prefs.h"
#include "engine/ui/sprite.h"
#include "game/core/event_manager.h"
#include "game/core/shop_link.h"
#include "game/tasks/task_manager.h"

namespace game {

QV_REFLECT(ShopManager) {
    t.Field("Initialized", &ShopManager::Initialized);
}

// The category comes from the text of the id alone: "hat3" is a hat even if no catalogue row has
// that name. The first match wins, so an id holding both "hat" and "skin" counts as a hat.
LookCategory CategoryOf(const std::string& id) {
    if (id.find("hat") != std::string::npos) return LookCategory::Hat;
    if (id.find("skin") != std::string::npos) return LookCategory::Skin;
    if (id.find("item") != std::string::npos) return LookCategory::Item;
    return LookCategory::None;
}

namespace {

// Takes out one entry only; a second copy of the same id stays. An absent id changes nothing.
void RemoveFirst(std::vector<std::string>& ids, const std::string& id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

}  // namespace

void ShopManager::Awake() {
    EnsureInit();
}

void ShopManager::Init() {
    // Loaded before the record, because a starting record gives a default look only for tables
    // that have rows.
    shopData = qv::Resources::Load<ShopData>(ShopData::kResourcePath);
    data.reset();
    try {
        if (qv::Prefs::HasKey(SAVE_NAME)) {
            std::string text = qv::Prefs::GetString(SAVE_NAME);
            // Parsed into a separate object, so a record that fails halfway never reaches data.
            ShopSave parsed;
            std::string error;
            if (qv::RecordFromJson(parsed, text, &error)) {
                data = std::move(parsed);
            } else {
                // Keep the unreadable text where the next write cannot overwrite it, and start
                // afresh below so purchases are kept from now on.
                qv::Log::Error("shop record unreadable (", error, "); kept under ",
                               UNREADABLE_SAVE_NAME, ", starting a new one");
                qv::Prefs::SetString(UNREADABLE_SAVE_NAME, text);
            }
        }
        // Reached with no saved text as well as with unreadable text.
        if (!data) {
            ShopSave fresh;
            if (shopData) {
                if (!shopData->skinList.empty()) {
                    fresh.owned.push_back(DEFAULT_SKIN);
                    fresh.currentSkin = DEFAULT_SKIN;
                }
                if (!shopData->hatList.empty()) {
                    fresh.owned.push_back(DEFAULT_HAT);
                    fresh.currentHat = DEFAULT_HAT;
                }
                if (!shopData->itemList.empty()) {
                    fresh.owned.push_back(DEFAULT_ITEM);
                    fresh.currentItem = DEFAULT_ITEM;
                }
            }
            data = std::move(fresh);  // in memory until its first change
        }
    } catch (const std::exception& e) {
        // data may stay empty after this. The getters then answer with the defaults, and the
        // setters do nothing.
        qv::Log::Error("shop record: ", e.what());
    }
    // Set even after a failure, so that Shop() below does not repeat the whole load on each call.
    Initialized = true;
}

const ShopData* ShopManager::Data() {
    EnsureInit();
    return shopData.get();
}

std::string ShopManager::CurrentSkin() {
    EnsureInit();
    return data ? data->currentSkin : DEFAULT_SKIN;
}
std::string ShopManager::CurrentHat() {
    EnsureInit();
    return data ? data->currentHat : DEFAULT_HAT;
}
std::string ShopManager::CurrentItem() {
    EnsureInit();
    return data ? data->currentItem : DEFAULT_ITEM;
}

// The member pointer picks which worn look to replace, so one method serves all three categories.
// Ownership is not checked here; that is up to the caller. The record is changed and saved before
// the event goes out, so listeners that ask for the current look get the new one.
void ShopManager::SetCurrent(std::string ShopSave::*field, const std::string& id) {
    EnsureInit();
    if (!data) return;
    (*data).*field = id;
    RemoveFirst(data->newUnlocks, id);
    SaveData();
    PostLookChange(id);
}

bool ShopManager::ItemShopUnlocked() {
    EnsureInit();
    return data && data->unlockItemShop;
}
void ShopManager::SetItemShopUnlocked(bool value) {
    EnsureInit();
    if (!data) return;
    data->unlockItemShop = value;
    SaveData();
}
int ShopManager::ItemShopGuideState() {
    EnsureInit();
    // Without a record the guide counts as not running, so it locks nothing.
    return data ? data->itemShopGuideState : 0;
}
void ShopManager::SetItemShopGuideState(int value) {
    EnsureInit();
    if (!data) return;
    data->itemShopGuideState = value;
    SaveData();
}

void ShopManager::Unlock(const std::string& id, bool equip) {
    if (!data) return;
    // A look gained again (bought after the progress bar gave it, say) is no new look for the
    // tasks; it stays listed once more, as records have always kept it.
    const bool gained = !Owned(id);
    // Must come after the ownership test above, which would otherwise find the id just added, and
    // before LooksLeft, which has to count it as owned.
    data->owned.push_back(id);

    const LookCategory category = CategoryOf(id);
    // 0 means that no task follows this id; the look is still recorded as owned.
    const int task = category == LookCategory::Hat    ? 7
                     : category == LookCategory::Skin ? 14
                     : category == LookCategory::Item ? 19
                                                      : 0;
    if (task && gained) {
        if (TaskManager* tasks = TaskManager::Instance()) {
            tasks->RunTask(task, 1);
            // Every row of its catalogue owned: nothing is left to gain for the task.
            if (LooksLeft(category) == 0) tasks->SetTaskDisable(task);
        }
    }

    if (equip) {
        // A look put on straight away is no longer new, even if Claim had listed it earlier.
        RemoveFirst(data->newUnlocks, id);
        // Stays null for an id of no category, which is then owned but changes no worn look and
        // posts no event.
        std::string ShopSave::*field = nullptr;
        if (category == LookCategory::Hat) field = &ShopSave::currentHat;
        if (category == LookCategory::Skin) field = &ShopSave::currentSkin;
        if (category == LookCategory::Item) field = &ShopSave::currentItem;
        if (field) {
            (*data).*field = id;
            // The record in memory already holds the new look when listeners run; the write to
            // storage follows at the end.
            PostLookChange(id);
        }
    } else {
        data->newUnlocks.push_back(id);
    }
    SaveData();
}

// Lists the look as claimed and as new but leaves owned alone, so Owned does not change its answer
// until Unlock is called.
void ShopManager::Claim(const std::string& id) {
    if (!data) return;
    data->rvLocks.push_back(id);
    data->newUnlocks.push_back(id);
    SaveData();
}

bool ShopManager::Owned(const std::string& id) {
    EnsureInit();
    return data && std::find(data->owned.begin(), data->owned.end(), id) != data->owned.end();
}

bool ShopManager::IsNew(const std::string& skinName) {
    EnsureInit();
    return data && std::find(data->newUnlocks.begin(), data->newUnlocks.end(), skinName) !=
                       data->newUnlocks.end();
}

bool ShopManager::IsFullSkin() const {
    if (!data || !shopData) return false;
    return data->owned.size() >= shopData->skinList.size() + shopData->hatList.size();
}

// Finds the cheapest look that can still be bought. With only the default looks owned, the coin
// tables give 500 and the item table gives 5; once "item1" is owned the item answer is 10.
// kNothingLeft comes back when no row qualifies.
int ShopManager::LowestUnowned(std::initializer_list<const std::vector<ShopEntry>*> lists) const {
    int lowest = kNothingLeft;
    for (const auto* list : lists)
        for (const ShopEntry& e : *list) {
            // Skips defaults (0) and looks not sold for currency (-1). Rows no cheaper than the
            // best so far are dropped before the slower search through the owned ids.
            if (e.price <= 0 || e.price >= lowest) continue;
            bool owned = data && std::find(data->owned.begin(), data->owned.end(), e.id) !=
                                     data->owned.end();
            if (!owned) lowest = e.price;
        }
    return lowest;
}

// Returns -1 when the question has no answer, kept apart from 0 because Unlock switches a task off
// at 0. With only "skin0" owned, the 12 skins give 11.
int ShopManager::LooksLeft(LookCategory category) {
    EnsureInit();
    if (!shopData) return -1;
    const std::vector<ShopEntry>* list = category == LookCategory::Hat    ? &shopData->hatList
                                         : category == LookCategory::Skin ? &shopData->skinList
                                         : category == LookCategory::Item ? &shopData->itemList
                                                                          : nullptr;
    if (!list) return -1;
    // Owned ids may repeat: each catalogue row counts once.
    return int(std::count_if(list->begin(), list->end(), [this](const ShopEntry& e) {
        // Without a record nothing counts as owned, so each row is left.
        return !data ||
               std::find(data->owned.begin(), data->owned.end(), e.id) == data->owned.end();
    }));
}

// Covers the coin-priced tables only; items have their own method because their prices are in
// another currency and cannot be compared.
int ShopManager::GetLowPrice() const {
    if (!shopData) return kNothingLeft;
    return LowestUnowned({&shopData->skinList, &shopData->hatList});
}

int ShopManager::GetLowMoneyPrice() const {
    if (!shopData) return kNothingLeft;
    return LowestUnowned({&shopData->itemList});
}

void ShopManager::SaveData() {
    if (!data) return;
    // A failed write is logged and play goes on with the record in memory; the next change writes
    // the whole record again.
    try {
        qv::Prefs::SetString(SAVE_NAME, qv::RecordToJson(*data));
    } catch (const std::exception& e) {
        qv::Log::Error("shop record not written: ", e.what());
    }
}

void ShopManager::PostLookChange(const std::string& id) {
    // Asked before Instance, so that no event is posted while the bus is being torn down.
    if (EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->PostNotification(GameEvent::OnLookChange, this, id);
}

std::shared_ptr<qv::Prefab> ShopManager::GetSkinModel() {
    return qv::Resources::Load<qv::Prefab>("Skins/Default");
}
// The id is also the asset's name, so "skin3" loads "Skins/Mat/skin3". Renaming an id breaks this
// lookup as well as saved records that hold it.
std::shared_ptr<qv::Material> ShopManager::GetSkinMaterial(const std::string& id) {
    return qv::Resources::Load<qv::Material>("Skins/Mat/" + id);
}
std::shared_ptr<qv::Sprite> ShopManager::GetSkinPreview(const std::string& id) {
    return qv::Resources::Load<qv::Sprite>("Skins/Preview/" + id);
}
// Hat models lie under "Model", while the "Hat" folder below holds their preview sprites.
std::shared_ptr<qv::Prefab> ShopManager::GetHatModel(const std::string& id) {
    return qv::Resources::Load<qv::Prefab>("Skins/Model/" + id);
}
std::shared_ptr<qv::Sprite> ShopManager::GetHatPreview(const std::string& id) {
    return qv::Resources::Load<qv::Sprite>("Skins/Hat/" + id);
}
std::shared_ptr<qv::Prefab> ShopManager::GetItemModel(const std::string& id) {
    return qv::Resources::Load<qv::Prefab>("Skins/Item/Prefabs/" + id);
}
std::shared_ptr<qv::Sprite> ShopManager::GetItemPreview(const std::string& id) {
    return qv::Resources::Load<qv::Sprite>("Skins/Item/" + id);
}

namespace {
// The profile's view of the shop, answered by the live manager.
class ShopManagerLink final : public ShopLink {
public:
    int GetLowMoneyPrice() override {
        ShopManager* shop = Shop();
        return shop ? shop->GetLowMoneyPrice() : kNothingForSale;
    }
    bool Owned(const std::string& id) override {
        ShopManager* shop = Shop();
        return shop && shop->Owned(id);
    }
    int ItemShopGuideState() override {
        ShopManager* shop = Shop();
        return shop ? shop->ItemShopGuideState() : 0;
    }
    void SetItemShopGuideState(int state) override {
        if (ShopManager* shop = Shop()) shop->SetItemShopGuideState(state);
    }
    bool ItemShopUnlocked() override {
        ShopManager* shop = Shop();
        return shop && shop->ItemShopUnlocked();
    }

private:
    // Looks the manager up on each call instead of keeping a pointer. Null during shutdown makes
    // the methods above fall back to "nothing for sale", "not owned" or state 0.
    static ShopManager* Shop() {
        if (ShopManager::ShuttingDown()) return nullptr;
        ShopManager* shop = ShopManager::Instance();
        // Needed because GetLowMoneyPrice does not initialise by itself: without the catalogue it
        // would report that nothing is left to buy.
        if (shop && !shop->Initialized) shop->Init();
        return shop;
    }
};
}  // namespace

// Hands the adapter over to ShopLink, which owns it from then on. It holds no state, so it can be
// installed before the manager has loaded anything.
void ShopManager::InstallShopLink() {
    ShopLink::Install(std::make_unique<ShopManagerLink>());
}

}  // namespace game
