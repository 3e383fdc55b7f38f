#pragma once
// What the operating system tells a running game through SDL's event queue, in the engine's
// terms. A phone sends the app to the background and back, warns of low memory and terminates it
// at will:
//   will / did enter background -> pause: OnApplicationPause(true) to every system and component
//                                  (audio stops, the save record is written), and the frame loop
//                                  runs no frames, so game time stands still;
//   did enter foreground        -> resume: OnApplicationPause(false) (audio, the app-open ad);
//   low memory                  -> cached assets are dropped (holders keep theirs);
//   terminating, quit           -> the quit path (Application::Quit: the loop ends after this
//                                  frame, then OnApplicationQuit and teardown).
// Focus lost or regained pauses and resumes too, without stopping the frames. Pause and resume
// are sent once per change, however many of these events say so.
//
// The pointer: the mouse's left button, or the first finger on the screen. A second finger
// neither steers nor taps, and the first finger's lift releases wherever it is, off the screen
// included.
#include "engine/math/math.h"

union SDL_Event;

namespace qv {

class PlatformEvents {
public:
    /// Handles every queued event. SDL's event subsystem must be running (see StartQueue).
    /// False once the app was asked to quit.
    bool PumpQueued();
    /// One event; window events (resize, close, keys) are the window's.
    void Handle(const SDL_Event& e);

    /// Starts SDL's event queue for a run without a window (headless: tests push events into
    /// it). Signals are left to the app. Balanced by StopQueue.
    static bool StartQueue();
    static void StopQueue();

    /// The app is in the background: run no frames until it returns.
    bool backgrounded() const { return background_; }
    /// Pause was sent (background or lost focus) and resume not yet.
    bool paused() const { return sentPause_; }
    bool quitRequested() const { return quit_; }
    /// Drawable pixels per window coordinate, for mouse positions (1 without a window).
    void SetPixelScale(Vec2 scale) { pixelScale_ = scale; }

private:
    void SetFocus(bool focused);
    void SetBackground(bool background);
    void ApplyPause();
    void Feed();
    Vec2 WindowToPixels(float x, float y) const;

    bool background_ = false;
    bool focused_ = true;
    bool sentPause_ = false;
    bool quit_ = false;
    Vec2 pixelScale_{1, 1};
    bool mouseHeld_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;
    Vec2 pointer_{0, 0};
};

}  // namespace qv
