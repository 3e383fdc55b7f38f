/*
 * Keeps no copy of a setting: the getters and setters go straight to qv::Prefs, and the three
 * switches share one pair of helpers so that they agree on encoding and default.
 */
#include "game/core/user_settings.h"

#include "engine/core/reflection_json.h"
#include "engine/storage/prefs.h"

namespace game {

QV_REFLECT(UserSettings) {}

namespace {
// A stored int reads as on when it is greater than 0.
bool ReadSwitch(const char* key) {
    // The default of 1 makes a missing key read as on; a stored 0 or a negative number reads as
    // off.
    return qv::Prefs::GetInt(key, 1) > 0;
}
void WriteSwitch(const char* key, bool on) {
    qv::Prefs::SetInt(key, on ? 1 : 0);
}
}  // namespace

bool UserSettings::SoundOn() const {
    return ReadSwitch("SoundOn");
}
void UserSettings::SetSoundOn(bool on) {
    WriteSwitch("SoundOn", on);
}
bool UserSettings::VibrateOn() const {
    return ReadSwitch("VibrateOn");
}
void UserSettings::SetVibrateOn(bool on) {
    WriteSwitch("VibrateOn", on);
}
bool UserSettings::MusicOn() const {
    return ReadSwitch("MusicOn");
}
void UserSettings::SetMusicOn(bool on) {
    WriteSwitch("MusicOn", on);
}
float UserSettings::LevelListPosition() const {
    return qv::Prefs::GetFloat("LevelListPosition", 1.0f);
}
void UserSettings::SetLevelListPosition(float position) {
    // The position is stored as given, with no range check.
    qv::Prefs::SetFloat("LevelListPosition", position);
}

}  // namespace game
