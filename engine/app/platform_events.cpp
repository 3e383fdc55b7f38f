/*
 * Translates SDL events into the engine's pointer, pause and quit. Queued events are drained one
 * by one into a single handler, which updates the state kept here and passes on the result. Mouse
 * and first finger merge into one pointer, and focus and background merge into one pause that is
 * sent only when it changes. The state is tracked without a world too, but the engine is told only
 * while there is one.
 */
#include "engine/app/platform_events.h"

#include <SDL.h>

#include "engine/assets/resources.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace qv {

bool PlatformEvents::StartQueue() {
    // The app layer decides what a signal means; SDL would turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The hint above has to come first, as SDL reads it while the event subsystem starts.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Log::Warning("platform: no event queue: ", SDL_GetError());
        return false;
    }
    return true;
}

void PlatformEvents::StopQueue() {
    // SDL counts the starts of a subsystem, so this undoes one successful StartQueue and leaves
    // other users of the queue running.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool PlatformEvents::PumpQueued() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e);
    // quit_ is never cleared, so each later call returns false as well.
    return !quit_;
}

void PlatformEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            if (World::Current()) Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetBackground(false);
            break;
        case SDL_APP_LOWMEMORY:
            Log::Info("platform: low memory, cached assets dropped");
            Resources::ClearCache();
            detail::ReleaseObjectMemory();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(true);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event. Those are skipped, or one finger would
            // be handled twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
                pointer_ = WindowToPixels(float(e.button.x), float(e.button.y));
                Feed();
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_) {
                pointer_ = WindowToPixels(float(e.motion.x), float(e.motion.y));
                Feed();
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only the first finger is the pointer; the others are ignored until it lifts.
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
            }
            // Drops the other fingers, and also a finger whose hold was ended by going to the
            // background, until a new touch begins.
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            // Finger positions are 0..1 across the window (outside it when dragged off an edge),
            // from the top left; the engine's pointer is in pixels from the bottom left.
            if (World::Current())
                pointer_ = {e.tfinger.x * float(Screen::width()),
                            (1.f - e.tfinger.y) * float(Screen::height())};
            // Cleared before Feed, so the pointer is released at the place of the lift.
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            Feed();
            break;
        }
        default:
            break;
    }
}

// Flips y: at scale 2 and a screen height of 1920, (100, 200) becomes (200, 1520).
Vec2 PlatformEvents::WindowToPixels(float x, float y) const {
    float h = World::Current() ? float(Screen::height()) : 0.f;
    return {x * pixelScale_.x, h - y * pixelScale_.y};
}

void PlatformEvents::Feed() {
    if (World::Current()) Input::FeedPointer(mouseHeld_ || fingerDown_, pointer_);
}

void PlatformEvents::SetFocus(bool focused) {
    focused_ = focused;
    ApplyPause();
}

void PlatformEvents::SetBackground(bool background) {
    if (background_ != background)
        Log::Info(background ? "platform: sent to the background" : "platform: back in front");
    background_ = background;
    if (background) {
        // Whatever was held is let go: no finger comes back from the background still down.
        mouseHeld_ = fingerDown_ = false;
        // The release is fed before the pause is sent.
        Feed();
    }
    ApplyPause();
}

// Either cause is enough to pause, and both must be gone to resume: back in front but still
// without focus, the game stays paused.
void PlatformEvents::ApplyPause() {
    bool pause = background_ || !focused_;
    if (pause == sentPause_) return;
    // Set before the call, so paused() already gives the new state to code that runs inside Pause.
    sentPause_ = pause;
    if (World* w = World::Current()) w->Pause(pause);
}

}  // namespace qv
