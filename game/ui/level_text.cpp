/*
 * Writes the profile's level into a label on each enable, using level 1 when no profile is live.
 */
#include "game/ui/level_text.h"

#include "engine/core/reflection_json.h"
#include "engine/ui/text.h"
#include "game/core/profile.h"

namespace game {

QV_REFLECT(LevelText) {
    t.Field("levelText", &LevelText::levelText);
}

void LevelText::OnEnable() {
    // An unassigned label falls back to the text on this object.
    if (!levelText) levelText = GetComponent<qv::Text>();
    Profile* profile = Profile::Live();
    if (qv::Text* text = levelText.Get())
        text->text = "Level " + std::to_string(profile ? profile->Level() : 1);
}

}  // namespace game
