#include "engine/audio/audio_listener.h"

#include "engine/core/reflection_json.h"

namespace qv {

// The pause and volume live with the mixer state in audio_system.cpp.
QV_REFLECT(AudioListener) {}

}  // namespace qv
