#pragma once

namespace qv {

/// Registers the audio component types by class name and the .wav loader (once per process).
void RegisterAudioTypes();

}  // namespace qv
