/*
 * Checks the switches and the level list position that the settings object keeps in the key-value
 * store. Some cases write the store directly and read through the object, others write through the
 * object and read the store. Together they fix the key names and the stored form, and show that a
 * changed int is seen at the next read.
 */
#include "game/core/user_settings.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

class UserSettingsTest : public CoreTest {};

TEST_F(UserSettingsTest, FreshInstallDefaults) {
    UserSettings* s = UserSettings::Instance();
    EXPECT_TRUE(s->SoundOn());
    EXPECT_TRUE(s->VibrateOn());
    EXPECT_TRUE(s->MusicOn());
    EXPECT_FLOAT_EQ(s->LevelListPosition(), 1.0f);
}

TEST_F(UserSettingsTest, SwitchesReadTheStoredIntAtEveryAccess) {
    struct Case {
        const char* key;
        bool (UserSettings::*read)() const;
    };
    const Case switches[] = {{"SoundOn", &UserSettings::SoundOn},
                             {"VibrateOn", &UserSettings::VibrateOn},
                             {"MusicOn", &UserSettings::MusicOn}};
    // On means above zero, not merely nonzero: 2 reads as on and -1 as off.
    const std::pair<int, bool> stored[] = {{1, true}, {0, false}, {2, true}, {-1, false}};
    UserSettings* s = UserSettings::Instance();
    for (const Case& c : switches)
        for (auto [value, on] : stored) {
            qv::Prefs::SetInt(c.key, value);
            EXPECT_EQ((s->*c.read)(), on) << c.key << "=" << value;
        }
}

TEST_F(UserSettingsTest, WritesStoreOneOrZero) {
    UserSettings* s = UserSettings::Instance();
    s->SetSoundOn(false);
    s->SetVibrateOn(true);
    s->SetMusicOn(false);
    s->SetLevelListPosition(0.25f);
    // The fallback -9 would come back for a missing key, so a 0 proves that false was really
    // stored.
    EXPECT_EQ(qv::Prefs::GetInt("SoundOn", -9), 0);
    EXPECT_EQ(qv::Prefs::GetInt("VibrateOn", -9), 1);
    EXPECT_EQ(qv::Prefs::GetInt("MusicOn", -9), 0);
    EXPECT_FLOAT_EQ(qv::Prefs::GetFloat("LevelListPosition"), 0.25f);
    EXPECT_FALSE(s->SoundOn());
    EXPECT_FLOAT_EQ(s->LevelListPosition(), 0.25f);
}

}  // namespace
}  // namespace game
