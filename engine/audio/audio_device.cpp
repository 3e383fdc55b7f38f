#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <type_traits>

#include "engine/core/log.h"

namespace qv::audio_detail {

namespace {
enum class DeviceState { Untried, Open, Failed };
DeviceState state = DeviceState::Untried;
int epoch = 0;
MixerApi mixer;
bool mixerLoaded = false;

// Loads the mixer library once; false (with the loader's reason in `why`) when it is missing.
bool LoadMixer(std::string& why) {
    if (mixerLoaded) return true;
    void* lib = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = ::dlerror();
        why = e ? e : "not found";
        return false;
    }
    MixerApi m;
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        if (!fn) {
            ok = false;
            why = std::string("no ") + name;
        }
    };
    bind(m.OpenAudio, "Mix_OpenAudio");
    bind(m.CloseAudio, "Mix_CloseAudio");
    bind(m.AllocateChannels, "Mix_AllocateChannels");
    bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    bind(m.FreeChunk, "Mix_FreeChunk");
    bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    bind(m.HaltChannel, "Mix_HaltChannel");
    bind(m.Playing, "Mix_Playing");
    bind(m.GetChunk, "Mix_GetChunk");
    bind(m.GroupAvailable, "Mix_GroupAvailable");
    bind(m.GroupOldest, "Mix_GroupOldest");
    bind(m.Volume, "Mix_Volume");
    bind(m.Pause, "Mix_Pause");
    bind(m.Paused, "Mix_Paused");
    bind(m.Resume, "Mix_Resume");
    if (!ok) return false;
    mixer = m;
    mixerLoaded = true;  // never unloaded: chunks may outlive the device
    return true;
}
}  // namespace

const MixerApi& Mix() {
    return mixer;
}

bool EnsureOpen() {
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
    state = DeviceState::Untried;
    ++epoch;
}

int DeviceEpoch() {
    return epoch;
}

}  // namespace qv::audio_detail
