/*
 * Owns the process-wide mixer state: the bound library functions, the device state, the silent
 * switch and the epoch. EnsureOpen loads the library, starts SDL audio and opens the device, in
 * that order, and remembers the outcome until Close resets it. Close also advances the epoch,
 * which is how cached chunks are recognised as belonging to an earlier device.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace qv::audio_detail {

namespace {
// Failed sticks, so later plays neither retry nor log again until Close returns the state to
// Untried.
enum class DeviceState { Untried, Open, Failed };
DeviceState state = DeviceState::Untried;
int epoch = 0;
MixerApi mixer;
bool mixerLoaded = false;
bool silent = false;

// Loads the mixer library once; false (with the loader's reason in `why`) when it is missing.
bool LoadMixer(std::string& why) {
    if (mixerLoaded) return true;
    SharedLibrary lib("libSDL2_mixer-2.0.so.0");
    // Bound into a local table and copied over only when every symbol was found, so `mixer` never
    // holds a partly filled one.
    MixerApi m;
    lib.Bind(m.OpenAudio, "Mix_OpenAudio");
    lib.Bind(m.CloseAudio, "Mix_CloseAudio");
    lib.Bind(m.AllocateChannels, "Mix_AllocateChannels");
    lib.Bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    lib.Bind(m.FreeChunk, "Mix_FreeChunk");
    lib.Bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    lib.Bind(m.HaltChannel, "Mix_HaltChannel");
    lib.Bind(m.Playing, "Mix_Playing");
    lib.Bind(m.GetChunk, "Mix_GetChunk");
    lib.Bind(m.GroupAvailable, "Mix_GroupAvailable");
    lib.Bind(m.GroupOldest, "Mix_GroupOldest");
    lib.Bind(m.Volume, "Mix_Volume");
    lib.Bind(m.Pause, "Mix_Pause");
    lib.Bind(m.Paused, "Mix_Paused");
    lib.Bind(m.Resume, "Mix_Resume");
    if (!lib.ok()) {
        why = lib.error();
        return false;
    }
    mixer = m;
    mixerLoaded = true;  // never unloaded: chunks may outlive the device
    return true;
}
}  // namespace

const MixerApi& Mix() {
    return mixer;
}

bool EnsureOpen() {
    // Tested before the state, so a silent process leaves Untried as it is and can still open the
    // device once silence ends.
    if (silent) return false;
    if (state == DeviceState::Untried) {
        std::string why;
        if (!LoadMixer(why)) {
            Log::Error("audio: no mixer library (", why, "); the game runs silent");
            state = DeviceState::Failed;
        } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error("audio: no audio system (", SDL_GetError(), "); the game runs silent");
            state = DeviceState::Failed;
        } else if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Error("audio: cannot open the device (", Mix_GetError(),
                       "); the game runs silent");
            // Balances the SDL_InitSubSystem that succeeded just above.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            state = DeviceState::Failed;
        } else {
            Mix().AllocateChannels(kChannels);
            state = DeviceState::Open;
        }
    }
    return state == DeviceState::Open;
}

bool IsOpen() {
    return state == DeviceState::Open;
}

void Close() {
    if (state == DeviceState::Open) {
        Mix().HaltChannel(-1);
        Mix().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Runs even when nothing was open, which is what clears a Failed attempt.
    state = DeviceState::Untried;
    ++epoch;
}

void SetSilent(bool on) {
    silent = on;
    // An Untried or Failed state is left alone; only an open device needs closing.
    if (on && state == DeviceState::Open) Close();
}

bool Silent() {
    return silent;
}

int DeviceEpoch() {
    return epoch;
}

}  // namespace qv::audio_detail
