/*
 * Checks the feedback a player hears, sees and feels: sound clips, particle effects and haptics.
 * Sound and effects share a pattern in which an asset is loaded by name on first use, kept in a
 * dictionary and reused, while a missing one is logged on each call and not stored. Effects add
 * timing, so those tests step game time to just before and just after a delay or a duration. Sound
 * and haptics also obey the user settings, which the tests switch off and on.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "engine/app/engine_setup.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/services/haptics.h"
#include "game/core/effect_manager.h"
#include "game/core/haptic.h"
#include "game/core/sound_manager.h"
#include "game/core/user_settings.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

// A world that steps audio and particles, with fixed 1/60 s frames.
class FeedbackTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        qv::RegisterEngineTypes();
        // The world has to step these two systems itself, otherwise no particles would be
        // simulated as the tests advance time.
        world->AddSystem(std::make_unique<qv::AudioSystem>());
        world->AddSystem(std::make_unique<qv::ParticleSimulation>());
        // The haptic counters are static, so counts from an earlier test would carry over.
        qv::Haptics::ResetCounters();
        qv::Time::SetTimeScale(1);
    }
    void TearDown() override {
        // One test pauses the game by setting the time scale to 0. The scale is static, so it is
        // put back here even when that test stops early.
        qv::Time::SetTimeScale(1);
        CoreTest::TearDown();
    }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }
    // Counts whole lines that are exactly equal to the text, so a message with anything added does
    // not match.
    static int LinesEqual(const qv::testing::LogCapture& log, const std::string& text) {
        return int(std::count(log.lines().begin(), log.lines().end(), text));
    }
    static qv::Transform* NewParent(const char* name) {
        return qv::GameObject::Create(name)->transform();
    }
    // Reads the length from the cached template, not from a copy. The effect must have been played
    // already, because at() throws for a name that is not in the dictionary.
    static float TemplateDuration(const std::string& effect) {
        auto& dict = EffectManager::Instance()->Dict();
        return dict.at(effect)->root->GetComponent<qv::ParticleSystem>()->duration;
    }
};

// --- Sound ---

TEST_F(FeedbackTest, SoundSwitchOffLoadsAndPlaysNothing) {
    UserSettings::Instance()->SetSoundOn(false);
    SoundManager* sound = SoundManager::Instance();
    sound->PlaySFX("diamond", 1);
    // An empty dictionary shows that the setting is checked before the clip is loaded, not just
    // before it is played.
    EXPECT_TRUE(sound->Dict().empty());
    EXPECT_EQ(qv::AudioSystem::playCount(), 0);

    UserSettings::Instance()->SetSoundOn(true);
    sound->PlaySFX("diamond", 1);
    EXPECT_EQ(qv::AudioSystem::playCount(), 1);
}

TEST_F(FeedbackTest, MissingClipLogsOnEveryCallAndIsNotCached) {
    SoundManager* sound = SoundManager::Instance();
    qv::testing::LogCapture log;
    sound->PlaySFX("nope", 1);
    sound->PlaySFX("nope", 1);
    EXPECT_EQ(LinesEqual(log, "Sounds/nope not exist"), 2);
    EXPECT_EQ(sound->Dict().count("nope"), 0u);
    EXPECT_EQ(qv::AudioSystem::playCount(), 0);
}

TEST_F(FeedbackTest, ClipPlaysOnceAndIsLoadedOnce) {
    SoundManager* sound = SoundManager::Instance();
    sound->PlaySFX("jump-02", 0.6f);
    ASSERT_EQ(sound->Dict().count("jump-02"), 1u);
    // The address is kept so that the second play can be shown to reuse this very clip and not an
    // equal one loaded again.
    const qv::AudioClip* cached = sound->Dict().at("jump-02").get();
    EXPECT_EQ(qv::AudioSystem::playCount(), 1);
    EXPECT_EQ(qv::AudioSystem::lastClipName(), "jump-02");

    // Overlapping plays reuse the cached clip on the one source.
    sound->PlaySFX("jump-02", 1);
    EXPECT_EQ(qv::AudioSystem::playCount(), 2);
    EXPECT_EQ(sound->Dict().at("jump-02").get(), cached);
    EXPECT_EQ(sound->Dict().size(), 1u);
}

TEST_F(FeedbackTest, EveryGameSoundExists) {
    const char* names[] = {"Crowd",      "block",      "bubble",  "collect",  "collect-02",
                           "collect-03", "collect-04", "diamond", "dingdong", "explosion",
                           "firework",   "hit-03",     "hit-06",  "jump-02",  "levelup",
                           "lose",       "punch",      "spring",  "tearing",  "win",
                           "win-01",     "win-02"};
    SoundManager* sound = SoundManager::Instance();
    qv::testing::LogCapture log;
    int expected = 0;
    for (const char* name : names) {
        sound->PlaySFX(name, 1);
        // The expected count goes up with each name, so a clip that fails to play is reported
        // under its own name. The names after it then fail too, because the count stays one
        // behind.
        EXPECT_EQ(qv::AudioSystem::playCount(), ++expected) << name;
        EXPECT_EQ(qv::AudioSystem::lastClipName(), name);
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(FeedbackTest, SourceIsTheObjectsOwnOrAddedWhenMissing) {
    // Created on first use: its object had no source, so it adds one.
    SoundManager* made = SoundManager::Instance();
    ASSERT_TRUE(made->sfxAS);
    EXPECT_EQ(made->sfxAS->gameObject(), made->gameObject());
    EXPECT_EQ(made->gameObject()->GetComponents<qv::AudioSource>().size(), 1u);

    // Placed in a scene beside a source: that source is used and no second one appears.
    auto* host = qv::GameObject::Create("Sound");
    // Both components are added while the object is off, so the source is already in place when
    // the manager becomes active.
    host->SetActive(false);
    auto* own = host->AddComponent<qv::AudioSource>();
    auto* placed = host->AddComponent<SoundManager>();
    host->SetActive(true);
    EXPECT_EQ(placed->sfxAS.Get(), own);
    EXPECT_EQ(host->GetComponents<qv::AudioSource>().size(), 1u);
}

// --- Effects ---

TEST_F(FeedbackTest, EffectDestroyedAtEndIsNotReturnedAndGoesAfterDurationPlusDelay) {
    struct Case {
        float delay;
    };
    // The same timeline is run without and with a delay, to show that the delay is added to the
    // effect's life and does not eat into it.
    for (Case c : {Case{0}, Case{0.25f}}) {
        SCOPED_TRACE(c.delay);
        qv::Transform* gem = NewParent("Gem");
        EXPECT_EQ(EffectManager::Instance()->PlayEffect("GemEffect", gem, true, c.delay), nullptr);
        ASSERT_EQ(gem->childCount(), 1);
        // Inactive objects are included in the search because a delayed effect waits switched off.
        auto* ps = gem->gameObject()->GetComponentInChildren<qv::ParticleSystem>(true);
        ASSERT_NE(ps, nullptr);
        // PlayEffect has just put the template in the dictionary, which TemplateDuration relies
        // on.
        const float life = TemplateDuration("GemEffect") + c.delay;
        Seconds(c.delay + 0.1);
        EXPECT_GT(ps->particleCount(), 0) << "it played";
        // Together with the step above this adds up to delay + duration - 0.05 s, just short of
        // the end. The next 0.1 s goes 0.05 s past it. With a delay of 0.25 s and a duration of 1
        // s, the checks fall at 1.2 s and 1.3 s around an end at 1.25 s.
        Seconds(life - c.delay - 0.15);
        ASSERT_EQ(gem->childCount(), 1) << "gone before its duration";
        Seconds(0.1);
        EXPECT_EQ(gem->childCount(), 0);
    }
}

TEST_F(FeedbackTest, DelayedEffectIsReturnedInactiveAndPlaysAfterTheDelayInGameTime) {
    qv::Transform* finish = NewParent("FinishLine");
    qv::GameObject* fx =
        EffectManager::Instance()->PlayEffect("FinishLineEffect2", finish, false, 0.1f);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->parent(), finish);
    EXPECT_FALSE(fx->activeSelf());
    // A handle can tell at the end of the test whether the object still exists, which a raw
    // pointer cannot.
    qv::Handle<qv::GameObject> handle = fx;
    auto* ps = fx->GetComponent<qv::ParticleSystem>();

    Seconds(0.05);
    EXPECT_FALSE(fx->activeSelf());
    // Game time: a paused game (an ad on screen) holds the effect back.
    qv::Time::SetTimeScale(0);
    Seconds(0.5);
    EXPECT_FALSE(fx->activeSelf());
    qv::Time::SetTimeScale(1);
    // Only unpaused time counts towards the 0.1 s delay: 0.05 + 0.04 = 0.09 s is still too early,
    // and the 0.03 s that follow bring it to 0.12 s.
    Seconds(0.04);
    EXPECT_FALSE(fx->activeSelf());
    Seconds(0.03);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(ps->isPlaying());
    // The system has only just started, so it gets one more frame to emit its first particles.
    Seconds(1.0 / 60);
    EXPECT_GT(ps->particleCount(), 0);

    // The caller owns it: nothing destroys it at the end.
    Seconds(TemplateDuration("FinishLineEffect2") + 1);
    EXPECT_TRUE(handle);
}

TEST_F(FeedbackTest, DelayedEffectDestroyedWhileWaitingIsLeftAlone) {
    qv::Transform* finish = NewParent("FinishLine");
    qv::GameObject* fx =
        EffectManager::Instance()->PlayEffect("FinishLineEffect2", finish, false, 0.1f);
    ASSERT_NE(fx, nullptr);
    // The effect is a child of this object and goes with it while its start is still pending.
    qv::Destroy(finish->gameObject());
    // This runs well past the 0.1 s delay, so a delayed start that still touched the destroyed
    // effect would do so here.
    Seconds(0.3);
    EXPECT_EQ(qv::GameObject::Find("FinishLine"), nullptr);
}

TEST_F(FeedbackTest, MissingEffectLogsAndReturnsNoneOnEachCall) {
    qv::Transform* parent = NewParent("Parent");
    qv::testing::LogCapture log;
    EffectManager* effects = EffectManager::Instance();
    EXPECT_EQ(effects->PlayEffect("Sparkle404", parent, false, 0), nullptr);
    // The second call uses the other flag and a delay, since a missing asset must give the same
    // result whatever the remaining arguments are.
    EXPECT_EQ(effects->PlayEffect("Sparkle404", parent, true, 0.5f), nullptr);
    EXPECT_EQ(LinesEqual(log, "missing effect asset: Sparkle404"), 2);
    EXPECT_EQ(effects->Dict().count("Sparkle404"), 0u);
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(FeedbackTest, TemplateWithoutParticleSystemOnItsRootGivesNoneAndLeavesTheCopy) {
    auto plain = std::make_shared<qv::Prefab>();
    plain->root = std::make_unique<qv::GameObject>("Plain");
    // Putting the template straight into the dictionary makes PlayEffect use it without looking
    // for an asset of that name.
    EffectManager::Instance()->Dict()["Plain"] = plain;
    qv::Transform* parent = NewParent("Parent");
    // Null comes back here for a different reason than for an effect that destroys itself: there
    // is no particle system to play. The copy has already been attached to the parent by then.
    EXPECT_EQ(EffectManager::Instance()->PlayEffect("Plain", parent, true, 0), nullptr);
    EXPECT_EQ(parent->childCount(), 1);
    // The call asked for destruction at the end, but without a particle system there is no
    // duration to wait for, so the copy is still there after 3 s.
    Seconds(3);
    EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(FeedbackTest, EveryGameEffectLoadsWithAParticleSystemOnItsRootAndPlays) {
    // The effects the game destroys when they end must have faded out by then, or their last
    // pieces would vanish mid-air.
    struct Case {
        const char* name;
        bool loops;
        // Says how the game uses the effect. The test itself always passes false to PlayEffect, so
        // that it gets the object back, and uses this field only to choose the fade-out check.
        bool destroyedAtEnd;
    };
    const Case cases[] = {{"Bomb", false, true},
                          {"FinishLineEffect1", false, false},
                          {"FinishLineEffect2", false, false},
                          {"GemEffect", false, true},
                          {"LevelupCylinderBlue", false, true},
                          {"MagicBuffBlue", false, true},
                          {"NovaBlue", false, true},
                          {"PlayerDeadEffect", false, false},
                          {"SlidingEffect", true, false},
                          {"UpgradeEffect", false, true}};
    qv::testing::LogCapture log;
    qv::Transform* player = NewParent("Player");
    // Adds up the particles of the root and its children, because an effect can be built from
    // several systems and a child may outlast the root.
    auto alive = [](qv::GameObject* fx) {
        int n = 0;
        for (auto* s : fx->GetComponentsInChildren<qv::ParticleSystem>())
            n += s->particleCount();
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::GameObject* fx = EffectManager::Instance()->PlayEffect(c.name, player, false, 0);
        ASSERT_NE(fx, nullptr);
        auto* ps = fx->GetComponent<qv::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->looping, c.loops);
        // The upper bound also keeps an effect that is destroyed at its end from lingering in the
        // scene.
        EXPECT_GE(ps->duration, 0.5f);
        EXPECT_LE(ps->duration, 2.0f);
        Seconds(0.1);
        EXPECT_GT(alive(fx), 0);
        if (c.destroyedAtEnd) {
            // With the 0.1 s already stepped, this stops two frames of 1/60 s before the duration
            // ends. An effect lasting 1 s is checked at about 0.967 s, when its last particle must
            // be gone.
            Seconds(ps->duration - 0.1 - 2.0 / 60);
            EXPECT_EQ(alive(fx), 0) << "pieces still flying when it is destroyed";
        }
        // Each effect is removed, and a frame stepped, before the next one is played on the same
        // parent.
        qv::Destroy(fx);
        Seconds(1.0 / 60);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(FeedbackTest, SlidingDustStaysBehindInTheWorld) {
    qv::Transform* player = NewParent("Player");
    qv::GameObject* fx = EffectManager::Instance()->PlayEffect("SlidingEffect", player, false, 0);
    ASSERT_NE(fx, nullptr);
    auto* ps = fx->GetComponent<qv::ParticleSystem>();
    // Particles simulated in world space stay where they were emitted instead of moving along with
    // the player.
    EXPECT_EQ(ps->simulationSpace, qv::ParticleSpace::World);
    // Still emitting well past its one cycle.
    Seconds(3 * ps->duration);
    // After three durations a one-shot system would have stopped, so this shows that the effect
    // really loops.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
}

// --- Haptics ---

TEST_F(FeedbackTest, HapticsPlayOnlyWhileVibrationIsOn) {
    struct Case {
        const char* label;
        // The calls differ in name and arguments, so each is wrapped in a function that the loop
        // can run the same way with vibration off and on.
        std::function<void()> play;
        qv::HapticPreset preset;
    };
    const Case cases[] = {
        {"light impact", [] { Haptic::LightImpact(); }, qv::HapticPreset::LightImpact},
        {"medium impact", [] { Haptic::MediumImpact(); }, qv::HapticPreset::MediumImpact},
        {"success", [] { Haptic::Success(); }, qv::HapticPreset::Success},
        {"emphasis", [] { Haptic::Emphasis(1, 1); }, qv::HapticPreset::Emphasis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Resetting for each case lets the counts below be absolute: 0 while vibration is off,
        // then exactly 1 once it is on.
        qv::Haptics::ResetCounters();
        UserSettings::Instance()->SetVibrateOn(false);
        c.play();
        EXPECT_EQ(qv::Haptics::playCount(), 0);
        UserSettings::Instance()->SetVibrateOn(true);
        c.play();
        EXPECT_EQ(qv::Haptics::playCount(), 1);
        // The count alone would not notice a call wired to the wrong preset.
        EXPECT_EQ(qv::Haptics::lastPreset(), c.preset);
    }
}

}  // namespace
}  // namespace game
