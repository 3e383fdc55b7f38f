#pragma once
// The events of the game's bus and the value a poster may attach to one.
#include <cstdint>
#include <string>
#include <variant>

namespace game {

/// What changed. The numbers are fixed: saved listeners and debug tools refer to them.
enum class GameEvent : int32_t {
    OnCoinChange = 0,
    OnLevelStart = 1,
    OnLevelEnd = 2,
    OnSetInCity = 3,
    OnLookChange = 4,  // parameter: the look id concerned
    OnRevive = 5,
    OnMoneyChange = 6,
    DoTask = 7,  // parameter: the task slot index 0..2
    OnTaskRefresh = 8,
    OnPortalTeleportBegin = 9,  // parameter: true for an entry portal
    OnPortalTeleportEnd = 10,   // parameter: as for the begin event
    OnTransBegin = 11,
    OnTransEnd = 12,
    OnPlayCityUnlock = 13,
    OnPlayCityUnlockEnd = 14,
};

/// Number of members of GameEvent.
inline constexpr int kGameEventCount = 15;

/// The member's name ("OnCoinChange"), or "" for a value outside the list.
const char* GameEventName(GameEvent e);

/// The parameter of a post: none, a boxed bool, a boxed int or a text.
using EventParam = std::variant<std::monostate, bool, int, std::string>;

}  // namespace game
