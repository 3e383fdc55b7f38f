#pragma once
// A scenery block: one child object per theme, of which the road's theme is the one shown.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/level/environment_theme.h"

namespace game {

class EnvironmentPart : public qv::Component {
    QV_COMPONENT(EnvironmentPart)
public:
    /// One entry per theme, in the order of `EnvironmentTheme`.
    std::vector<qv::Handle<qv::GameObject>> themes;

    /// Shows the entry of `theme` and hides every other one; a theme past the list hides all.
    void ActiveTheme(EnvironmentTheme theme);
};

}  // namespace game
