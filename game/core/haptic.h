#pragma once
// The game's haptic pulses. Each is skipped while the player's vibration switch is off, so call
// sites never check the setting themselves.
namespace game {

class Haptic {
public:
    /// Barriers, cutters, scalers, transmuters, the finish line, patrol NPCs, result count-up.
    static void LightImpact();
    /// Bombs, kickers, tall and weight gates.
    static void MediumImpact();
    /// The end of the finish-line sequence.
    static void Success();
    /// A custom pulse, amplitude and frequency 0..1 (gems and build tiles use 1 and 1).
    static void Emphasis(float amplitude = 1, float frequency = 1);

    /// The vibration switch is on (and the settings can still be read).
    static bool Enabled();
};

}  // namespace game
