#pragma once
// Internal to engine/audio: the one mixer device of the process, opened on first use.
#include <string>

struct Mix_Chunk;

namespace qv {

class AudioClip;

namespace audio_detail {

/// Mixer channels, so one-shots overlap freely.
inline constexpr int kChannels = 32;

/// Opens the device the first time; false (logged once) when there is none.
bool EnsureOpen();
bool IsOpen();
/// Closes the device and forgets a failed attempt, so the next use tries again.
void Close();
/// Bumped each time the device closes; chunks made for an older device are remade.
int DeviceEpoch();

/// The clip's samples converted for the open device; none when closed.
Mix_Chunk* ChunkFor(const AudioClip& clip);

}  // namespace audio_detail
}  // namespace qv
