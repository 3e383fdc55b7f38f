#pragma once
// The primary pointer (first touch or left mouse button), fed by a backend or a script.
#include "engine/math/math.h"

namespace qv {

class Input {
public:
    /// Went down during this frame.
    static bool GetPointerDown();
    /// Held during this frame.
    static bool GetPointer();
    /// Went up during this frame.
    static bool GetPointerUp();
    /// Position in pixels, origin at the bottom left of the screen, z = 0.
    static Vec3 pointerPosition();

    // Mouse-style names for the same pointer (button 0 only).
    static bool GetMouseButtonDown(int button) { return button == 0 && GetPointerDown(); }
    static bool GetMouseButton(int button) { return button == 0 && GetPointer(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && GetPointerUp(); }
    static Vec3 mousePosition() { return pointerPosition(); }
    static int touchCount() { return GetPointer() || GetPointerUp() ? 1 : 0; }

    /// Backends and scripts: the pointer state for the coming frame. A press and release inside
    /// one frame still reports down then up.
    static void FeedPointer(bool held, const Vec2& positionPixels);
    /// Called by the frame loop at the start of each frame.
    static void BeginFrame();

    /// What has been fed since the last frame began; recordings capture and replay it.
    struct Feed {
        bool held = false, pressed = false, released = false;
        Vec2 position{0, 0};
        bool operator==(const Feed&) const = default;
    };
    static Feed PendingFeed();
    static void SetPendingFeed(const Feed& feed);
};

/// How far a notch, a rounded corner or a system bar reaches into the screen from each edge, in
/// pixels. The platform reports them (a phone's display cutout; --safe-area emulates one).
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void Set(int width, int height, float dpi);
    static SafeInsets safeInsets();
    /// Negative insets count as 0; insets wider than the screen leave a safe area of one pixel.
    static void SetSafeInsets(SafeInsets insets);
    /// Pixels at the bottom of the window kept for a strip the screens must leave free (the
    /// banner ad's): canvases that keep clear of it lay out in the window above it.
    static int reservedBottom();
    static void SetReservedBottom(int pixels);
    /// Pixels at the top of the window a bar of the screen takes (the HUD's counters): the
    /// world's labels fade out before they pass under it.
    static int reservedTop();
    static void SetReservedTop(int pixels);
};

}  // namespace qv
