#pragma once
// Haptic pulses by preset. On devices without a rumble motor (desktops) a pulse does nothing but
// is still counted, so game tests can check which pulses were asked for.
#include <string>

namespace qv {

enum class HapticPreset { LightImpact, MediumImpact, Success, Emphasis };

class Haptics {
public:
    static void Play(HapticPreset preset);
    /// A custom pulse (amplitude and frequency 0..1).
    static void Emphasis(float amplitude, float frequency);
    static int playCount();
    static HapticPreset lastPreset();
    static void ResetCounters();
};

const char* HapticPresetName(HapticPreset preset);

}  // namespace qv
