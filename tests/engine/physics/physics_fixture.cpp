/*
 * Defines the probe's reflection entry, with an empty body.
 */
#include "tests/engine/physics/physics_fixture.h"

#include "engine/core/reflection_json.h"

namespace qv::testing {
QV_REFLECT(TriggerProbe) {}
}  // namespace qv::testing
