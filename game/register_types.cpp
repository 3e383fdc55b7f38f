#include "game/register_types.h"

namespace game {

void RegisterGameTypes() {}

}  // namespace game
