/*
 * Switches each theme object by comparing its index with the theme's number: Abstract (2) leaves
 * only entry 2 active, and unset entries are skipped.
 */
#include "game/level/environment_part.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(EnvironmentPart) {
    t.Field("themes", &EnvironmentPart::themes);
}

void EnvironmentPart::ActiveTheme(EnvironmentTheme theme) {
    for (size_t i = 0; i < themes.size(); ++i)
        if (qv::GameObject* g = themes[i].Get()) g->SetActive(int(i) == int(theme));
}

}  // namespace game
