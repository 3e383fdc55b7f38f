#pragma once
// The desktop window: an SDL window with a GL context (3.3 core, else GLES 3.0), feeding the
// screen size into the engine and its events to PlatformEvents. No SDL type leaks out of this
// header.
#include <memory>
#include <string>

#include "engine/app/platform_events.h"
#include "engine/math/math.h"

namespace qv {

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens a resizable, high-DPI aware window (portrait 540 x 960 by default) and makes its
    /// context current. False, with the reason logged, when no window or context can be made.
    /// `gles` asks for the phone's context only: OpenGL ES 3.0 through EGL, no desktop fallback.
    bool Open(const std::string& title, int width = 540, int height = 960, bool gles = false);
    /// Open in two halves, so a start can do its own work while the GL driver loads: BeginOpen
    /// starts SDL video here (false, logged, without a display) and makes the window and its
    /// context on a thread of its own; FinishOpen waits for that thread and makes the context
    /// current on the calling thread (false, logged, when there is no window or context). No
    /// other call may be made on the window in between but ReportPlannedScreen and SetEvents.
    bool BeginOpen(const std::string& title, int width = 540, int height = 960, bool gles = false);
    bool FinishOpen();
    /// Between the halves: tells the world's Screen the size asked for and the display's dpi,
    /// what the window reports once open unless the desktop gave it another size.
    void ReportPlannedScreen();
    void Close();
    bool isOpen() const;

    /// Handles pending events: resizes into Screen, F11 fullscreen, and everything else through
    /// the platform events (lifecycle, focus, pointer and fingers). False once the window was
    /// closed.
    bool PumpEvents();
    /// Whose platform events the window feeds (the runner's); none: the window's own.
    void SetEvents(PlatformEvents* events);
    /// Sleeps until an event arrives or `milliseconds` pass (a backgrounded app draws nothing).
    void WaitForEvents(int milliseconds);
    void Swap();
    void SetVsync(bool on);
    void SetFullscreen(bool on);
    /// Resizes the window (as a player dragging its corner would) and reports the new size.
    void SetSize(int width, int height);
    /// Makes the GL context current (the renderer draws) or releases it (frames step without
    /// drawing, as a headless run does).
    void SetCurrent(bool current);
    bool fullscreen() const;
    bool quitRequested() const;

    /// Size in pixels of what GL draws into (larger than the window size on high-DPI screens).
    Vec2 drawableSize() const;
    Vec2 windowSize() const;
    /// "x11", "wayland", "offscreen", ... (the SDL video driver in use).
    std::string videoDriver() const;
    /// True when the context is GLES rather than desktop core GL.
    bool gles() const;
    /// True when the context was made through EGL (a phone's only way) rather than GLX.
    bool egl() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
