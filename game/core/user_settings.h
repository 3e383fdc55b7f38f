#pragma once
// The player's switches, read from and written to the key-value store at every access.
#include "game/core/singleton.h"

namespace game {

class UserSettings : public Singleton<UserSettings> {
    QV_COMPONENT(UserSettings)
public:
    /// Sound effects play only while on. Key "SoundOn", int 1/0; on when absent.
    bool SoundOn() const;
    void SetSoundOn(bool on);
    /// Haptics play only while on. Key "VibrateOn", int 1/0; on when absent.
    bool VibrateOn() const;
    void SetVibrateOn(bool on);
    /// Key "MusicOn", int 1/0; on when absent.
    bool MusicOn() const;
    void SetMusicOn(bool on);
    /// Key "LevelListPosition", float; 1.0 when absent.
    float LevelListPosition() const;
    void SetLevelListPosition(float position);
};

}  // namespace game
