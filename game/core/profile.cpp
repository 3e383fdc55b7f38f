/*
 * Holds the player's record in memory and stores it as JSON in the preferences. Setters change the
 * record and raise needSave, and Update then writes once for however many changes came before it;
 * pausing and quitting write whatever the flag says. Coin and money changes also post their event
 * at once, ahead of that write. When a stored record does not read whole, its text goes under a
 * second key, and SaveData writes nothing until that copy has succeeded.
 */
#include "game/core/profile.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/storage/prefs.h"
#include "game/core/event_manager.h"
#include "game/core/shop_link.h"
#include "game/ui/tessivo_utils.h"

namespace game {

QV_REFLECT(Profile) {
    t.Field("data", &Profile::data)
        .Field("needSave", &Profile::needSave)
        .Method("RequestSave", &Profile::RequestSave)
        .Method("SaveData", &Profile::SaveData);
}

const std::array<std::string, 22> Profile::unlock_list = {
    "hat2",  "hat5",  "hat7",  "hat1",  "hat3",   "hat4",  "hat6", "skin2",
    "skin5", "skin7", "skin1", "skin3", "skin4",  "skin6", "hat8", "hat9",
    "hat10", "hat11", "skin8", "skin9", "skin10", "skin11"};

void Profile::SetCoins(int v) {
    data.coins = v;
    needSave = true;
    EventManager::Post(GameEvent::OnCoinChange, this);
}

int Profile::SaturatedAdd(int a, int b) {
    // The sum is taken in 64 bits so that it cannot overflow before the clamp; 5 + -8 ends at 0.
    const long long sum = (long long)a + b;
    return int(std::clamp<long long>(sum, 0, UserData::kMaxCurrency));
}

void Profile::SetMoney(int v) {
    data.money = v;
    // Enough money for the cheapest item starts the item-shop guide, once, after the item shop
    // has been unlocked.
    ShopLink& shop = ShopLink::Get();
    // (The same test as the shop button's: a balance of exactly the price is enough.)
    if (v >= shop.GetLowMoneyPrice() && shop.ItemShopGuideState() == 0 && shop.ItemShopUnlocked())
        shop.SetItemShopGuideState(1);
    needSave = true;
    EventManager::Post(GameEvent::OnMoneyChange, this);
}

DateTime Profile::LoginDay() const {
    if (auto day = DateTime::TryParse(data.loginDay)) return *day;
    // An unreadable day falls back to the one in a fresh record, so that default must itself stay
    // a text that parses.
    return *DateTime::TryParse(UserData{}.loginDay);
}

void Profile::SetLoginDay(const DateTime& day) {
    Store(data.loginDay, day.ToShortDateString());
}

void Profile::SetTaskCount(int count, int idx) {
    if (idx < 0 || size_t(idx) >= data.currentTaskCount.size()) {
        qv::Log::Warning("task slot ", idx, " is out of range");
        return;
    }
    data.currentTaskCount[size_t(idx)] = count;
    needSave = true;
}

// Moves the saved index past items already owned and returns the first one that is not, or an
// empty text at the end of the list. With index 0 and both hat2 and hat5 owned, the index becomes
// 2 and the result is hat7.
std::string Profile::GetUnlocking() {
    size_t i = size_t(std::max(0, data.unlockSkinIndex));
    ShopLink& shop = ShopLink::Get();
    while (i < unlock_list.size() && shop.Owned(unlock_list[i])) {
        // The progress counted toward the item being skipped, so it must not carry over to the
        // next one.
        data.skinProgress = 0;
        ++i;
    }
    data.unlockSkinIndex = int(i);
    needSave = true;
    return i < unlock_list.size() ? unlock_list[i] : std::string();
}

void Profile::CreateNewSkinProgress() {
    data.skinProgress = 0;
    // This may step past the end of the list; GetUnlocking then returns an empty text.
    data.unlockSkinIndex += 1;
    needSave = true;
}

// Names and grades are paired by index, so the two lists must keep the same length and order. A
// building that is not listed has grade 0.
int Profile::GetBuildGrade(const std::string& buildName) const {
    for (size_t i = 0; i < data.buildNameList.size(); ++i)
        if (data.buildNameList[i] == buildName) return data.buildGradeList[i];
    return 0;
}

void Profile::AddBuildGrade(const std::string& buildName, int addNum) {
    // An addNum of zero or less counts as 1, so a call raises the grade by at least one step until
    // the cap.
    addNum = std::max(addNum, 1);
    bool found = false;
    for (size_t i = 0; i < data.buildNameList.size() && !found; ++i)
        if (data.buildNameList[i] == buildName) {
            data.buildGradeList[i] = int(std::min<long long>(
                (long long)data.buildGradeList[i] + addNum, UserData::kMaxCount));
            found = true;
        }
    if (!found) {
        data.buildNameList.push_back(buildName);
        data.buildGradeList.push_back(addNum);
    }
    needSave = true;
}

void Profile::LoadData() {
    // Reading fills a local record that replaces data at the end; without a stored key this gives
    // a fresh one.
    UserData loaded;
    unkept_.clear();
    if (qv::Prefs::HasKey(SAVE_NAME)) {
        std::string text = qv::Prefs::GetString(SAVE_NAME);
        const UserData::ReadReport report = UserData::Read(text, loaded);
        // A member outside its range is corrected here and treated like a read problem, so the
        // original text is kept aside in that case too.
        const std::vector<std::string> clamped = loaded.ClampToRanges();
        if (!report.Whole() || !clamped.empty()) {
            std::string why;
            for (const std::string& p : report.problems)
                why += (why.empty() ? "" : "; ") + p;
            for (const std::string& name : clamped)
                why += (why.empty() ? "" : "; ") + name + " out of range";
            qv::Log::Warning(
                "the save record did not read whole (", why, "); its text is kept under ",
                UNREADABLE_SAVE_NAME,
                report.object ? ", the members that read are kept" : ", starting from a new one");
            unkept_ = std::move(text);
            // The result can be ignored: on failure unkept_ stays filled, and SaveData tries again
            // before it writes.
            KeepUnreadable();
        }
    }
    data = std::move(loaded);
}

bool Profile::KeepUnreadable() {
    if (unkept_.empty()) return true;
    try {
        qv::Prefs::SetString(UNREADABLE_SAVE_NAME, unkept_);
    } catch (const std::exception& e) {
        qv::Log::Warning("the damaged save record could not be kept aside: ", e.what());
        return false;
    }
    // Cleared only after the copy is stored, because an empty unkept_ is what lets SaveData
    // overwrite the main record.
    unkept_.clear();
    return true;
}

void Profile::SaveData() {
    // Never write over a damaged text that is not yet kept elsewhere.
    if (!KeepUnreadable()) return;
    try {
        qv::Prefs::SetString(SAVE_NAME, data.ToJson());
    } catch (const std::exception& e) {
        // The record stays in memory; the next change or pause tries again.
        qv::Log::Warning("the save record could not be written: ", e.what());
    }
}

void Profile::ClearUserData() {
    for (const char* name : {"user.dat", "shop_save"})
        qv::Prefs::DeleteDataFile(name);
    qv::Prefs::DeleteAll();
}

void Profile::Update() {
    // Comes before the needSave test so that the player is told even when no change is waiting.
    TellIfCannotSave();
    if (!needSave) return;
    SaveData();
    needSave = false;
}

void Profile::TellIfCannotSave() {
    if (toldCannotSave_ || !qv::Prefs::CannotSave()) return;
    toldCannotSave_ = true;
    tessivo::Utils::Toast(kCannotSaveText);
}

void Profile::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void Profile::OnApplicationQuit() {
    // Changed before the save so that the stored record carries it; the base class's quit step
    // follows once the write has been tried.
    data.firstOpen = false;
    SaveData();
    Singleton::OnApplicationQuit();
}

}  // namespace game
