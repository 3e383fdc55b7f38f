// Sound: clips from WAV resources, overlapping one-shots, pause and resume, a missing device.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio_types.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// A mono 16-bit PCM WAV of a sine tone.
std::string MakeWav(float seconds, int rate = 22050) {
    // The fraction is cut off: 0.25 s at 22050 gives 5512 frames, a length of 0.24998 s, which is
    // why the clip test allows a tolerance.
    int frames = int(seconds * float(rate));
    std::string out;
    // WAV numbers are little-endian, so the low byte goes first: 16 is written as 16, 0, 0, 0.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    // Two bytes per frame, as there is one 16-bit channel: 5512 frames take 11024 bytes.
    uint32_t dataBytes = uint32_t(frames) * 2;
    out += "RIFF";
    // The size of all that follows this field: the 44-byte header less its first 8 bytes, plus the
    // samples.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    // Length of the format block below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    // Bytes per second, then bytes per frame, then bits per sample. These must agree with the
    // samples written below.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    // A 440 Hz tone at about a quarter of full volume. Going through int16_t keeps the sign: -8000
    // is stored as 57536, its two's complement form.
    for (int i = 0; i < frames; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(6.2831853f * 440.f * float(i) / float(rate)))));
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    // The sound files are written once for all the tests, in a directory named after the process
    // id so that parallel runs do not collide.
    static void SetUpTestSuite() {
        dir = std::filesystem::temp_directory_path() /
              ("qv_audio_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Resources/Sounds");
        std::ofstream(dir / "Resources/Sounds/beep.wav", std::ios::binary) << MakeWav(0.25f);
        std::ofstream(dir / "Resources/Sounds/long.wav", std::ios::binary) << MakeWav(3);
        // Starts like a WAV but holds no valid one, so the file is found and then fails to decode.
        std::ofstream(dir / "Resources/Sounds/broken.wav", std::ios::binary)
            << "RIFF but not really";
        RegisterAudioTypes();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    AudioTest() {
        previousRoot = Resources::assetsRoot();
        Resources::SetAssetsRoot(dir);
        Resources::ClearCache();
        // The world owns the system; the member is only a pointer to it.
        system = world.AddSystem(std::make_unique<AudioSystem>());
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    // Pause state, channels, cache and root are shared by the process, so they are put back for
    // the next test. The channels are halted before the cache lets go of the clips they may be
    // playing.
    ~AudioTest() override {
        AudioListener::SetPause(false);
        if (AudioSystem::deviceOpen()) Mix_HaltChannel(-1);
        Resources::ClearCache();
        Resources::SetAssetsRoot(previousRoot);
    }

    // Static because the suite-wide functions use it, and they run without a test object.
    static inline std::filesystem::path dir;
    std::filesystem::path previousRoot;
    World world;
    AudioSystem* system;
    AudioSource* source;
};

TEST_F(AudioTest, ClipsLoadFromWavResources) {
    auto clip = AudioClip::Load("Sounds/beep");
    ASSERT_TRUE(clip);
    // The name is the last part of the path, without the ending.
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->resourcePath, "Sounds/beep");
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_NEAR(clip->length, 0.25f, 1e-3f);
    EXPECT_EQ(clip, AudioClip::Load("Sounds/beep"));  // cached

    EXPECT_FALSE(AudioClip::Load("Sounds/nothing"));
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load("Sounds/broken"));
    EXPECT_TRUE(log.Contains("broken"));
}

TEST_F(AudioTest, OneShotsOverlapOnTheirOwnChannels) {
    auto clip = AudioClip::Load("Sounds/long");
    ASSERT_TRUE(clip);
    source->PlayOneShot(clip);
    // Checked after the first play, because it is a play that opens the device.
    ASSERT_TRUE(AudioSystem::deviceOpen()) << "the dummy driver should open";
    source->PlayOneShot(clip, 0.5f);
    source->PlayOneShot(clip);
    EXPECT_EQ(AudioSystem::playingChannels(), 3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(AudioSystem::playCount(), 3);
    EXPECT_EQ(AudioSystem::lastClipName(), "long");

    // More plays than channels: the oldest give way, nothing fails.
    for (int i = 0; i < 40; ++i)
        EXPECT_GE(AudioSystem::Play(*clip, 1), 0);
    // 3 plays and then 40 make 43 for 32 channels, so 11 had to displace an older one. The clip
    // lasts 3 seconds, long enough that none should end by itself meanwhile.
    EXPECT_EQ(AudioSystem::playingChannels(), 32);

    source->Stop();
    // The plays made directly through AudioSystem do not belong to the source, so its Stop is not
    // relied on to end them.
    Mix_HaltChannel(-1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, MutedSourcesAndMissingClipsPlayNothing) {
    source->mute = true;
    source->PlayOneShot(AudioClip::Load("Sounds/beep"));
    // Unmuted again so that the next two plays come to nothing for their own reasons: a null clip
    // and no clip set.
    source->mute = false;
    source->PlayOneShot(AudioClip::Load("Sounds/nothing"));
    source->Play();  // no clip set
    EXPECT_EQ(AudioSystem::playCount(), 0);
    EXPECT_EQ(AudioSystem::lastClipName(), "");

    source->clip = AudioClip::Load("Sounds/beep");
    source->Play();
    source->PlayOneShot(AudioClip::Load("Sounds/long"));
    // Lists the oldest play first, and takes in both Play and PlayOneShot.
    EXPECT_EQ(AudioSystem::recentPlays(), (std::vector<std::string>{"beep", "long"}));
}

TEST_F(AudioTest, PauseHoldsEverySoundIncludingNewOnes) {
    auto clip = AudioClip::Load("Sounds/long");
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::paused());
    // With -1 the mixer returns the number of paused channels.
    EXPECT_EQ(Mix_Paused(-1), 2);
    source->PlayOneShot(clip);
    // A sound started during the pause gets its channel but is held at once, so it is heard only
    // after the pause ends.
    EXPECT_EQ(Mix_Paused(-1), 3);
    EXPECT_EQ(AudioSystem::playingChannels(), 3);  // paused channels still count as playing
    AudioListener::SetPause(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(AudioSystem::playingChannels(), 3);

    // The app losing focus pauses too, and coming back does not undo the listener's pause.
    world.Pause(true);
    EXPECT_EQ(Mix_Paused(-1), 3);
    AudioListener::SetPause(true);
    world.Pause(false);
    // The two pauses are kept apart: sound resumes only when both the app's and the listener's are
    // lifted.
    EXPECT_EQ(Mix_Paused(-1), 3);
    AudioListener::SetPause(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(AudioTest, ShortSoundsFinish) {
    source->PlayOneShot(AudioClip::Load("Sounds/beep"));
    ASSERT_TRUE(source->isPlaying());
    // The dummy driver consumes samples in real time; allow a slow machine plenty.
    for (int i = 0; i < 300 && source->isPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The clip lasts a quarter of a second and the loop waits up to 300 times 10 ms, about 3
    // seconds, before giving up.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, WithoutADeviceEveryPlayIsANoOp) {
    // Loaded before the capture below begins, so the log holds only what playing and pausing say.
    auto clip = AudioClip::Load("Sounds/beep");
    // The driver name is read when a device is opened, so the open one has to be closed for the
    // changed variable to count.
    AudioSystem::CloseDevice();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer hold the old value after setenv.
    std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        LogCapture log;
        source->PlayOneShot(clip);
        source->PlayOneShot(clip);
        EXPECT_FALSE(AudioSystem::deviceOpen());
        EXPECT_FALSE(source->isPlaying());
        AudioListener::SetPause(true);
        AudioListener::SetPause(false);
        EXPECT_EQ(log.lines().size(), 1u);  // said once
        // Plays are counted even when no device can sound them.
        EXPECT_EQ(AudioSystem::playCount(), 2);
    }
    // A variable that was not set is removed again, as an empty value is not the same as none.
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // Comes before the retry, so that the next play opens the device anew with the restored
    // driver.
    AudioSystem::CloseDevice();
    source->PlayOneShot(clip);
    EXPECT_TRUE(AudioSystem::deviceOpen());
    EXPECT_TRUE(source->isPlaying());
}

// A silent process (a run nobody hears) tells of its sounds as a sounding one does, but mixes
// none: the open device closes, and only turning silence off opens it again.
TEST_F(AudioTest, ASilentProcessCountsItsPlaysAndOpensNoDevice) {
    auto clip = AudioClip::Load("Sounds/long");
    source->PlayOneShot(clip);
    ASSERT_TRUE(AudioSystem::deviceOpen());

    AudioSystem::SetSilent(true);
    EXPECT_TRUE(AudioSystem::silent());
    // Turning silence on closes the open device at once, and the sound that was playing ends with
    // it.
    EXPECT_FALSE(AudioSystem::deviceOpen());
    EXPECT_EQ(AudioSystem::playingChannels(), 0);
    EXPECT_FALSE(source->isPlaying());
    {
        LogCapture log;
        source->PlayOneShot(clip);
        // -1 means that no channel was used; a play that sounds returns 0 or more.
        EXPECT_EQ(AudioSystem::Play(*AudioClip::Load("Sounds/beep"), 1), -1);
        AudioListener::SetPause(true);
        world.Pause(true);
        // The app's pause is still tracked without a device.
        EXPECT_TRUE(AudioSystem::pausedByApp());
        world.Pause(false);
        AudioListener::SetPause(false);
        EXPECT_FALSE(AudioSystem::deviceOpen());
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(log.lines().empty()) << "silence is no fault: " << log.lines().front();
    }
    // One play that sounded and two silent ones, all in the same count and list.
    EXPECT_EQ(AudioSystem::playCount(), 3);
    EXPECT_EQ(AudioSystem::recentPlays(), (std::vector<std::string>{"long", "long", "beep"}));

    // Silence is set for the whole process, so it has to be turned off for later tests as well.
    AudioSystem::SetSilent(false);
    EXPECT_FALSE(AudioSystem::deviceOpen()) << "opened by the next play, not before";
    source->PlayOneShot(clip);
    EXPECT_TRUE(AudioSystem::deviceOpen());
    EXPECT_TRUE(source->isPlaying());
    // Only the new play sounds: those made in silence are not caught up on.
    EXPECT_EQ(AudioSystem::playingChannels(), 1);
}

}  // namespace
}  // namespace qv::testing
