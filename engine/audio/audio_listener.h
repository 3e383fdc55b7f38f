#pragma once
// The ears of the scene: global pause and volume of all sound.
#include "engine/core/component.h"

namespace qv {

class AudioListener final : public Component {
    QV_COMPONENT(AudioListener)
public:
    bool IsBehaviour() const override { return false; }

    /// Pauses or resumes every sound, including one-shots started while paused.
    static void SetPause(bool paused);
    static bool paused();
    /// Master volume 0..1 applied to every play.
    static void SetVolume(float volume);
    static float volume();
};

}  // namespace qv
