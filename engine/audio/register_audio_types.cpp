/*
 * Registers the audio components and the .wav loader; a static flag turns repeated calls into
 * no-ops.
 */
#include "engine/audio/register_audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace qv {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Add<AudioSource>();
    TypeRegistry::Add<AudioListener>();
    AudioClip::RegisterLoader();
}

}  // namespace qv
