#pragma once
// Internal to engine/audio: the one mixer device of the process, opened on first use.
#include <SDL_mixer.h>

#include <string>

namespace qv {

class AudioClip;

namespace audio_detail {

/// Mixer channels, so one-shots overlap freely.
inline constexpr int kChannels = 32;

/// The mixer library's entry points. The library, with the codec libraries it pulls in, is
/// loaded when the device first opens rather than at process start; use them while IsOpen().
struct MixerApi {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;
    decltype(&Mix_GroupAvailable) GroupAvailable = nullptr;
    decltype(&Mix_GroupOldest) GroupOldest = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Paused) Paused = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
};
const MixerApi& Mix();

/// Opens the device the first time; false (logged once) when there is none, and false without
/// trying while the process is silent.
bool EnsureOpen();
bool IsOpen();
/// Closes the device and forgets a failed attempt, so the next use tries again.
void Close();
/// A silent process opens no device (an open one closes): nothing mixes, plays are only counted.
void SetSilent(bool silent);
bool Silent();
/// Bumped each time the device closes; chunks made for an older device are remade.
int DeviceEpoch();

/// The clip's samples converted for the open device; none when closed.
Mix_Chunk* ChunkFor(const AudioClip& clip);

}  // namespace audio_detail
}  // namespace qv
