#pragma once
// Why a rewarded ad is requested, and the placement each purpose reports to analytics.
#include <cstdint>
#include <string>

namespace game {

enum class RewardType : int32_t {
    Null = 0,
    Shop_Get_Money = 1,
    Double_Money = 2,
    Starting_Upgrade = 3,
    Shop_Get_Skin = 4,
    Revive = 5,
    Skin_Progress = 6,
    End_Get_Skin = 7,
    RV_Idle = 8,
    Skip_Level = 9,
    Task_Finish = 10,
    Task_Progress = 11,
    Portal = 12,
    Test = 13,
};

/// The analytics placement of `type`: its member name, except Skin_Progress -> "SkinProgress";
/// Null and any value outside the enumeration give "".
std::string RewardTypePlacement(RewardType type);
/// The member name as written in the enumeration ("Skin_Progress"); "" outside it.
std::string RewardTypeName(RewardType type);

}  // namespace game
