/*
 * Forwards haptic pulses to the engine while the vibration setting is on. Each pulse asks Enabled
 * afresh, so flipping the switch takes effect with the next one, and without settings nothing
 * plays.
 */
#include "game/core/haptic.h"

#include "engine/services/haptics.h"
#include "game/core/user_settings.h"

namespace game {

bool Haptic::Enabled() {
    UserSettings* settings = UserSettings::Instance();
    return settings && settings->VibrateOn();
}

void Haptic::LightImpact() {
    if (Enabled()) qv::Haptics::Play(qv::HapticPreset::LightImpact);
}

void Haptic::MediumImpact() {
    if (Enabled()) qv::Haptics::Play(qv::HapticPreset::MediumImpact);
}

void Haptic::Success() {
    if (Enabled()) qv::Haptics::Play(qv::HapticPreset::Success);
}

void Haptic::Emphasis(float amplitude, float frequency) {
    if (Enabled()) qv::Haptics::Emphasis(amplitude, frequency);
}

}  // namespace game
