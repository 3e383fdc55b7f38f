/*
 * Turns a reward type into text by using its number as an index into a name table. The placement
 * lookup goes through the name lookup and handles only its exceptions itself.
 */
#include "game/ads/reward_type.h"

namespace game {
namespace {
// Entry order must match the enumeration's values: Revive is 5, so its name is the sixth.
constexpr const char* kNames[] = {"Null",          "Shop_Get_Money",
                                  "Double_Money",  "Starting_Upgrade",
                                  "Shop_Get_Skin", "Revive",
                                  "Skin_Progress", "End_Get_Skin",
                                  "RV_Idle",       "Skip_Level",
                                  "Task_Finish",   "Task_Progress",
                                  "Portal",        "Test"};
}  // namespace

std::string RewardTypeName(RewardType type) {
    int v = int(type);
    // The table has 14 entries, so 13 gives "Test" while 14 or -1 gives "".
    return v >= 0 && v < int(std::size(kNames)) ? kNames[v] : "";
}

std::string RewardTypePlacement(RewardType type) {
    switch (type) {
        case RewardType::Null:
            return "";
        case RewardType::Skin_Progress:
            return "SkinProgress";  // the one placement without underscore
        default:
            return RewardTypeName(type);
    }
}

}  // namespace game
