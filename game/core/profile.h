#pragma once
// The player's progress: the save record in memory, written to the key-value store at most once
// per frame, and always when the app is paused or quits.
#include <array>
#include <string>
#include <vector>

#include "game/core/date_time.h"
#include "game/core/singleton.h"
#include "game/core/user_data.h"

namespace game {

class Profile : public Singleton<Profile> {
    QV_COMPONENT(Profile)
public:
    /// The store key of the record.
    static constexpr const char* SAVE_NAME = "user.dat";
    /// Where a stored text that did not read whole is kept, so no write loses it.
    static constexpr const char* UNREADABLE_SAVE_NAME = "user.dat.unreadable";
    /// The order in which the result screen offers looks to unlock (shop ids).
    static const std::array<std::string, 22> unlock_list;

    /// The live record; present from creation on.
    UserData data;
    /// The record changed since it was last written.
    bool needSave = false;

    // --- Properties over the record; every setter marks the record for the next write ---
    bool FirstOpen() const { return data.firstOpen; }
    bool RateShowed() const { return data.rateShowed; }
    void SetRateShowed(bool v) { Store(data.rateShowed, v); }
    bool VIP() const { return data.vip; }
    void SetVIP(bool v) { Store(data.vip, v); }
    const std::vector<int>& CurrentTask() const { return data.currentTask; }
    void SetCurrentTask(std::vector<int> v) { Store(data.currentTask, std::move(v)); }
    const std::vector<int>& CurrentTaskIdx() const { return data.currentTaskIdx; }
    void SetCurrentTaskIdx(std::vector<int> v) { Store(data.currentTaskIdx, std::move(v)); }
    const std::vector<int>& DisableTask() const { return data.disableTask; }
    void SetDisableTask(std::vector<int> v) { Store(data.disableTask, std::move(v)); }
    const std::vector<int>& WaitTask() const { return data.waitTask; }
    void SetWaitTask(std::vector<int> v) { Store(data.waitTask, std::move(v)); }
    int TaskSet() const { return data.taskSet; }
    void SetTaskSet(int v) { Store(data.taskSet, v); }
    bool NewTask() const { return data.newTask; }
    void SetNewTask(bool v) { Store(data.newTask, v); }
    int Tall_lv() const { return data.tall_lv; }
    void SetTall_lv(int v) { Store(data.tall_lv, v); }
    int Speed_lv() const { return data.speed_lv; }
    void SetSpeed_lv(int v) { Store(data.speed_lv, v); }
    int Weight_lv() const { return data.weight_lv; }
    void SetWeight_lv(int v) { Store(data.weight_lv, v); }
    int Level() const { return data.level; }
    void SetLevel(int v) { Store(data.level, v); }
    float SkinProgress() const { return data.skinProgress; }
    void SetSkinProgress(float v) { Store(data.skinProgress, v); }
    int UnlockSkinIndex() const { return data.unlockSkinIndex; }
    int KeyAmount() const { return data.keyAmount; }
    void SetKeyAmount(int v) { Store(data.keyAmount, v); }

    /// Coins, posting OnCoinChange after every write. Any value is stored, unclamped.
    int Coins() const { return data.coins; }
    void SetCoins(int v);
    /// Coins += delta, held inside 0..UserData::kMaxCurrency rather than wrapping.
    void AddCoins(int delta) { SetCoins(SaturatedAdd(data.coins, delta)); }
    /// Money, posting OnMoneyChange after every write; may start the item-shop guide.
    int Money() const { return data.money; }
    void SetMoney(int v);
    /// Money += delta, held inside 0..UserData::kMaxCurrency rather than wrapping.
    void AddMoney(int delta) { SetMoney(SaturatedAdd(data.money, delta)); }
    /// a + b held inside 0..UserData::kMaxCurrency.
    static int SaturatedAdd(int a, int b);
    /// The day of the last task check. A stored text that does not read as a date (possible
    /// only if the device's date format changed) reads as the record's default day, 7/3/2023,
    /// which is in the past, so the next check treats today as a new day.
    DateTime LoginDay() const;
    void SetLoginDay(const DateTime& day);

    /// The progress counts of the three task slots, changed in place by callers.
    std::vector<int>& GetTaskCount() { return data.currentTaskCount; }
    void SetTaskCount(int count, int idx);
    /// The unlock-list entry being progressed, skipping (and resetting progress past) entries
    /// the shop already owns; "" when the list is used up.
    std::string GetUnlocking();
    /// Starts progress towards the next unlock-list entry.
    void CreateNewSkinProgress();
    /// The grade stored for the build tile, 0 when it has none.
    int GetBuildGrade(const std::string& buildName) const;
    /// Adds at least 1 to the tile's grade, appending the tile when new.
    void AddBuildGrade(const std::string& buildName, int addNum);
    void RequestSave() { needSave = true; }

    void Init() { LoadData(); }
    /// Reads the record from the store. A missing text gives a new default record; a damaged
    /// one keeps every member that reads, defaults the rest, and is itself kept under
    /// UNREADABLE_SAVE_NAME. Numbers are brought into the ranges the game works in.
    void LoadData();
    /// Writes the record to the store now. Leaves needSave as it is. Writes nothing while a
    /// damaged stored text could not yet be kept aside: the write would overwrite it.
    void SaveData();
    /// Deletes the files "user.dat" and "shop_save" in the data folder, then every key of the
    /// store (progress, the shop record, the settings flags). A live profile keeps its record in
    /// memory: callers restart the game after clearing.
    static void ClearUserData();

    void Awake() override { Init(); }
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// Said once on screen when the data folder keeps nothing (read-only, full disk).
    static constexpr const char* kCannotSaveText = "Progress cannot be saved on this device";

private:
    /// Copies the stored text aside; false when the store refused.
    bool KeepUnreadable();
    /// A damaged stored text not yet kept aside.
    std::string unkept_;
    /// Shows kCannotSaveText the first time the store turns out not to keep what is written.
    void TellIfCannotSave();
    bool toldCannotSave_ = false;

    template <class F, class V>
    void Store(F& field, V&& value) {
        field = std::forward<V>(value);
        needSave = true;
    }
};

}  // namespace game
