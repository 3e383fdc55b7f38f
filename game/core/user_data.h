#pragma once
// The save record: the player's whole progress, stored as one JSON object under "user.dat".
#include <climits>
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
    /// The largest level, upgrade level, key count, set count, task count or build grade a
    /// record holds: far past anything play reaches, and far enough below the int limit that
    /// the "+ 1"s of the screens built on these numbers cannot overflow.
    static constexpr int kMaxCount = 999'999'999;
    /// The largest number of coins or money.
    static constexpr int kMaxCurrency = INT_MAX;

    /// How a stored text read.
    struct ReadReport {
        /// The text is a JSON object: its members were read one by one.
        bool object = false;
        /// One line per member that could not be read and took its default.
        std::vector<std::string> problems;
        bool Whole() const { return object && problems.empty(); }
    };

    /// The record as JSON text, members in declaration order.
    std::string ToJson() const;
    /// Parses a stored text. Returns false, leaving `out` untouched, when the text is not a JSON
    /// object, a member has the wrong type, a task array does not hold three elements or the
    /// two build lists differ in length: such a text counts as damaged as a whole.
    /// Members missing from the text keep the defaults; unknown members are ignored.
    static bool FromJson(const std::string& text, UserData& out, std::string* error = nullptr);
    /// Reads what can be read of a stored text into `out`, which starts from a new record: every
    /// member that reads is kept, and only a member of the wrong type or shape takes its default
    /// (a bad task-type array resets all three slot arrays, whose entries belong together; build
    /// lists of different lengths keep the pairs they have). Nothing is kept when the text is
    /// not a JSON object.
    static ReadReport Read(const std::string& text, UserData& out);
    /// Brings every number into the range the game works in (currencies 0..kMaxCurrency, level
    /// 1..kMaxCount, counts 0..kMaxCount, skin progress 0..1, unlock index 0..22). Returns the
    /// names of the members it changed.
    std::vector<std::string> ClampToRanges();
};

}  // namespace game
