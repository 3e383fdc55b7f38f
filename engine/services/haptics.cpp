/*
 * Turns haptic presets into short rumble pulses on the first SDL haptic device, and records the
 * number of pulses and the last preset. Play and Emphasis update that shared record first and then
 * call Rumble, which opens the device on first use and does nothing without one.
 */
#include "engine/services/haptics.h"

#include <SDL.h>

#include <algorithm>

namespace qv {
namespace {
struct HapticState {
    int count = 0;
    HapticPreset last = HapticPreset::LightImpact;
    SDL_Haptic* device = nullptr;
    bool probed = false;
};
HapticState& State() {
    static HapticState s;
    return s;
}

// Opens the first rumble device once; none on most desktops.
SDL_Haptic* Device() {
    HapticState& s = State();
    if (s.probed) return s.device;
    // Set before the attempt, so a failure is remembered too and later pulses don't probe again.
    s.probed = true;
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return nullptr;
    if (SDL_NumHaptics() > 0) {
        s.device = SDL_HapticOpen(0);
        // A device that opens but cannot rumble is closed and treated as absent.
        if (s.device && SDL_HapticRumbleInit(s.device) != 0) {
            SDL_HapticClose(s.device);
            s.device = nullptr;
        }
    }
    return s.device;
}

void Rumble(float strength, Uint32 ms) {
    if (SDL_Haptic* d = Device()) SDL_HapticRumblePlay(d, std::clamp(strength, 0.f, 1.f), ms);
}
}  // namespace

const char* HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return "light impact";
        case HapticPreset::MediumImpact:
            return "medium impact";
        case HapticPreset::Success:
            return "success";
        case HapticPreset::Emphasis:
            return "emphasis";
    }
    return "";
}

void Haptics::Play(HapticPreset preset) {
    HapticState& s = State();
    ++s.count;
    s.last = preset;
    switch (preset) {
        case HapticPreset::LightImpact:
            Rumble(0.3f, 20);
            break;
        case HapticPreset::MediumImpact:
            Rumble(0.6f, 30);
            break;
        case HapticPreset::Success:
            Rumble(0.5f, 60);
            break;
        case HapticPreset::Emphasis:
            Rumble(1.0f, 15);
            break;
    }
}

void Haptics::Emphasis(float amplitude, float frequency) {
    HapticState& s = State();
    ++s.count;
    s.last = HapticPreset::Emphasis;
    // The frequency sets the length of the pulse, not its pitch: 0 gives 10 ms, 0.5 gives 20 ms
    // and 1 gives 30 ms.
    Rumble(amplitude, Uint32(10 + 20 * std::clamp(frequency, 0.f, 1.f)));
}

int Haptics::playCount() {
    return State().count;
}
HapticPreset Haptics::lastPreset() {
    return State().last;
}
// Leaves the device open and the probe result in place.
void Haptics::ResetCounters() {
    State().count = 0;
    State().last = HapticPreset::LightImpact;
}

}  // namespace qv
