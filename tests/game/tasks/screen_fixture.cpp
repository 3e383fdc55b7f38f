#include "tests/game/tasks/screen_fixture.h"

#include "engine/core/reflection_json.h"

namespace game::testing {

QV_REFLECT(InstantAds) {}

}  // namespace game::testing
