/*
 * Starts sounds on mixer channels and keeps the play counters, the two pause flags and the master
 * volume. All of it is static state, shared by AudioSystem and the AudioListener functions defined
 * here. Play records the request first, then opens the device if needed, picks a channel, sets its
 * volume and starts the chunk.
 */
#include "engine/audio/audio_system.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/math/math.h"

namespace qv {

namespace {
struct Counters {
    int plays = 0;
    std::string last;
    std::vector<std::string> recent;
};
Counters& C() {
    static Counters c;
    return c;
}
// Two independent reasons to pause: sound resumes only when both flags are false.
bool listenerPaused = false;
bool appPaused = false;
float masterVolume = 1;
constexpr size_t kRecent = 64;
}  // namespace

AudioSystem::AudioSystem() {
    // The counters are static and outlive a world, so each new one has to clear them.
    ResetCounters();
}

void AudioSystem::OnApplicationPause(bool paused) {
    appPaused = paused;
    ApplyPause();
}

void AudioSystem::Shutdown() {
    if (audio_detail::IsOpen()) audio_detail::Mix().HaltChannel(-1);
    appPaused = false;
}

int AudioSystem::Play(const AudioClip& clip, float volume) {
    Counters& c = C();
    ++c.plays;
    c.last = clip.name;
    c.recent.push_back(clip.name);
    // The 65th name pushes out the oldest, keeping the list at 64.
    if (c.recent.size() > kRecent) c.recent.erase(c.recent.begin());

    // Volume 0.5 under a master of 0.8 gives 0.4, which becomes 51 of the mixer's 128 steps below.
    // A result of zero returns before the device is opened, yet the play is already counted.
    float v = Clamp01(volume) * masterVolume;
    if (v <= 0 || !audio_detail::EnsureOpen()) return -1;
    Mix_Chunk* chunk = audio_detail::ChunkFor(clip);
    if (!chunk) return -1;
    // Pick the channel first so its volume is set before the first sample mixes.
    int channel = audio_detail::Mix().GroupAvailable(-1);
    if (channel < 0) channel = audio_detail::Mix().GroupOldest(-1);
    if (channel < 0) return -1;
    // Halted before the volume changes, so the sound giving way is not heard at the new level.
    audio_detail::Mix().HaltChannel(channel);
    audio_detail::Mix().Volume(channel, int(std::lround(v * MIX_MAX_VOLUME)));
    // Zero extra loops and no time limit: the chunk plays once to its end.
    channel = audio_detail::Mix().PlayChannelTimed(channel, chunk, 0, -1);
    // A new channel starts unpaused; keep it in step with the rest.
    if (channel >= 0 && (listenerPaused || appPaused)) audio_detail::Mix().Pause(channel);
    return channel;
}

int AudioSystem::playCount() {
    return C().plays;
}
const std::string& AudioSystem::lastClipName() {
    return C().last;
}
const std::vector<std::string>& AudioSystem::recentPlays() {
    return C().recent;
}
void AudioSystem::ResetCounters() {
    C() = Counters{};
}

void AudioSystem::SetSilent(bool silent) {
    audio_detail::SetSilent(silent);
}
bool AudioSystem::silent() {
    return audio_detail::Silent();
}

bool AudioSystem::deviceOpen() {
    return audio_detail::IsOpen();
}
void AudioSystem::CloseDevice() {
    audio_detail::Close();
}

int AudioSystem::playingChannels() {
    return audio_detail::IsOpen() ? audio_detail::Mix().Playing(-1) : 0;
}

int AudioSystem::pausedChannels() {
    return audio_detail::IsOpen() ? audio_detail::Mix().Paused(-1) : 0;
}
bool AudioSystem::pausedByApp() {
    return appPaused;
}

void AudioSystem::ApplyPause() {
    // With no device the flags are still kept, and Play reads them when it starts a sound.
    if (!audio_detail::IsOpen()) return;
    if (listenerPaused || appPaused)
        audio_detail::Mix().Pause(-1);
    else
        audio_detail::Mix().Resume(-1);
}

void AudioListener::SetPause(bool paused) {
    listenerPaused = paused;
    AudioSystem::ApplyPause();
}
bool AudioListener::paused() {
    return listenerPaused;
}
void AudioListener::SetVolume(float volume) {
    // Read when a play starts, so sounds already playing keep their level.
    masterVolume = Clamp01(volume);
}
float AudioListener::volume() {
    return masterVolume;
}

}  // namespace qv
