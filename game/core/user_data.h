#pragma once
// The save record: the player's whole progress, stored as one JSON object under "user.dat".
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

/// Plain fields, written in this order. The three task arrays always hold three elements and
/// buildNameList / buildGradeList always have the same length (Profile keeps them so).
struct UserData {
    QV_STRUCT(UserData)
public:
    bool vip = false;
    bool firstOpen = true;
    bool rateShowed = false;
    int coins = 0;
    int money = 0;
    int level = 1;
    std::string currentSkin = "skin1";
    std::vector<std::string> ownedSkins;
    float skinProgress = 0;
    int unlockSkinIndex = 0;
    int keyAmount = 0;
    int tall_lv = 0;
    int weight_lv = 0;
    int speed_lv = 0;
    std::vector<std::string> buildNameList;
    std::vector<int> buildGradeList;
    std::vector<int> currentTask{1, 1, 1};
    std::vector<int> currentTaskCount{0, 0, 0};
    std::vector<int> currentTaskIdx{0, 0, 0};
    std::vector<int> disableTask;
    std::vector<int> waitTask;
    int taskSet = 0;
    std::string loginDay = "2023-7-3";
    bool newTask = true;

    /// Number of elements in each task-slot array.
    static constexpr size_t kTaskSlots = 3;

    /// The record as JSON text, members in declaration order.
    std::string ToJson() const;
    /// Parses a stored text. Returns false, leaving `out` untouched, when the text is not a JSON
    /// object, a member has the wrong type, a task array does not hold three elements or the
    /// two build lists differ in length: such a text counts as damaged as a whole.
    /// Members missing from the text keep the defaults; unknown members are ignored.
    static bool FromJson(const std::string& text, UserData& out, std::string* error = nullptr);
};

}  // namespace game
