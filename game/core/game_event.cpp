/*
 * Turns an event into its name through a table indexed by the enum's number, so the order of the
 * table must follow the enum's values from 0 to 14.
 */
#include "game/core/game_event.h"

namespace game {

const char* GameEventName(GameEvent e) {
    static const char* const names[kGameEventCount] = {
        "OnCoinChange",        "OnLevelStart",
        "OnLevelEnd",          "OnSetInCity",
        "OnLookChange",        "OnRevive",
        "OnMoneyChange",       "DoTask",
        "OnTaskRefresh",       "OnPortalTeleportBegin",
        "OnPortalTeleportEnd", "OnTransBegin",
        "OnTransEnd",          "OnPlayCityUnlock",
        "OnPlayCityUnlockEnd"};
    int i = static_cast<int>(e);
    return i >= 0 && i < kGameEventCount ? names[i] : "";
}

}  // namespace game
