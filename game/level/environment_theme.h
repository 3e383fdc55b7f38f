#pragma once
// The five looks a level's scenery can take; a scenery block holds one child per value.
namespace game {

enum class EnvironmentTheme {
    BlueCity = 0,
    PurpleCity = 1,
    Abstract = 2,
    ConeAbstract = 3,
    Water = 4
};

/// How many themes there are (the length of a complete `EnvironmentPart::themes` list).
inline constexpr int kEnvironmentThemeCount = 5;

}  // namespace game
