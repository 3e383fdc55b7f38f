#pragma once
// The engine system behind all sound: plays one-shots on free mixer channels, pauses them with
// the app, and counts what played so tests can check it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace qv {

class AudioClip;

class AudioSystem final : public EngineSystem {
public:
    /// A new world starts with fresh play counts.
    AudioSystem();
    /// The app lost focus: sound pauses with it (and resumes unless the listener pauses it).
    void OnApplicationPause(bool paused) override;
    /// Silences every channel when the world ends.
    void Shutdown() override;
    int order() const override { return 90; }

    /// Plays `clip` once at `volume` 0..1 on a free channel (the oldest sound gives way when all
    /// are busy). Opens the device on first use; without a device this only counts the play.
    /// Returns the mixer channel, or -1 when nothing is heard.
    static int Play(const AudioClip& clip, float volume);

    /// Plays requested since the world started (muted sources and missing clips do not count).
    static int playCount();
    /// Name of the clip played last, or empty.
    static const std::string& lastClipName();
    /// Names of the latest plays, oldest first (up to 64).
    static const std::vector<std::string>& recentPlays();
    static void ResetCounters();

    /// A silent process mixes nothing: every play is counted and named as ever, but no device
    /// opens and no channel sounds (a headless run nobody listens to). Turning it on closes an
    /// open device; turning it off lets the next play open one.
    static void SetSilent(bool silent);
    static bool silent();

    /// The mixer device is open (false when there is no sound hardware or driver).
    static bool deviceOpen();
    /// Closes the device; the next play opens it again (tests switch drivers this way).
    static void CloseDevice();
    /// Channels sounding now (paused ones included).
    static int playingChannels();
    /// Channels held paused now.
    static int pausedChannels();
    /// The app is paused (in the background or out of focus), so every channel is.
    static bool pausedByApp();

    /// Pauses or resumes every channel from the current listener and app state.
    static void ApplyPause();
};

}  // namespace qv
