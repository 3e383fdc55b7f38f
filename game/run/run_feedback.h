#pragma once
// Sounds and effects of the run, honouring the player's sound setting.
#include <string>

namespace qv {
class GameObject;
class Transform;
}  // namespace qv

namespace game {

/// Plays "Sounds/" + name at `volume` while sound is on.
void PlaySfx(const std::string& name, float volume);
/// A copy of the effect template "Effects/" + name under `parent` (or at the scene root), or
/// none when the template is missing (logged once per name). `destroyEnd` removes the copy after
/// `lifetime` seconds.
qv::GameObject* PlayEffect(const std::string& name, qv::Transform* parent, bool destroyEnd,
                           float lifetime = 3);

}  // namespace game
