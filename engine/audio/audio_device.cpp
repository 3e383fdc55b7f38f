#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/log.h"

namespace qv::audio_detail {

namespace {
enum class DeviceState { Untried, Open, Failed };
DeviceState state = DeviceState::Untried;
int epoch = 0;
}  // namespace

bool EnsureOpen() {
    if (state == DeviceState::Untried) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error("audio: no audio system (", SDL_GetError(), "); the game runs silent");
            state = DeviceState::Failed;
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Error("audio: cannot open the device (", Mix_GetError(),
                       "); the game runs silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            state = DeviceState::Failed;
        } else {
            Mix_AllocateChannels(kChannels);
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
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    state = DeviceState::Untried;
    ++epoch;
}

int DeviceEpoch() {
    return epoch;
}

}  // namespace qv::audio_detail
