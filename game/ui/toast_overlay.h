#pragma once
// The desktop's toast: a short message card near the bottom of the screen for two seconds,
// drawn over everything, the way Android shows a short toast. It sits just above the strip kept
// for the banner (never over the ad) and below the screens' bottom buttons. A long message is
// shown whole: wrapped over up to three lines (a word too long for a line, such as a JSON
// pointer, broken after a '/'), the card widened to the safe area and the text made smaller
// as far as it stays readable, and it stays up longer.
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/ui/rect.h"
#include "game/core/singleton.h"

namespace game {

class ToastOverlay : public Singleton<ToastOverlay> {
    QV_COMPONENT(ToastOverlay)
public:
    /// Seconds a short toast stays up, the last kFadeSeconds of them fading.
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.3f;
    /// Seconds a message too long for the short toast's pill stays up.
    static constexpr float kLongSeconds = 3.5f;
    /// Lines the card holds before its text is made smaller.
    static constexpr int kMaxLines = 3;

    /// Where and how a message is drawn (window pixels, origin bottom left).
    struct Layout {
        qv::Rect card;
        qv::Rect text;  // the lines are centred in it
        float textSize = 0;
        float lineHeight = 0;
        std::vector<std::string> lines;
        /// The short toast's one-line-high pill (two short lines at most fit it).
        bool pill = false;
    };
    /// The layout of `message` on a window of `width` x `height` whose safe area is inside
    /// `safe` and whose bottom `reservedBottom` pixels are kept for the banner.
    static Layout LayOut(const std::string& message, int width, int height, qv::SafeInsets safe,
                         int reservedBottom);
    /// The smallest text size the card goes down to on a window `height` pixels high.
    static float MinTextSize(int height);

    /// Shows `message` now, replacing one still up.
    static void Show(const std::string& message);
    /// Lets the Java bridge's desktop stand-in of android.widget.Toast answer makeText and show
    /// through this overlay. Idempotent.
    static void InstallDesktopToast();

    /// The message up now, "" when none.
    const std::string& message() const { return message_; }
    /// Seconds left on screen.
    float remaining() const { return remaining_; }
    /// Where the card is drawn at the current window size, window pixels (origin bottom left).
    static qv::Rect CardRect();

    void LateUpdate() override;

private:
    /// The layout for the window as it is now (made again when its size changes).
    const Layout& Current();
    void Draw(float alpha);
    std::string message_;
    float remaining_ = 0;
    Layout layout_;
    // What layout_ was made for: the message, the window and its safe area.
    struct Window {
        std::string message;
        int width = 0, height = 0, reservedBottom = 0;
        qv::SafeInsets safe;
        bool operator==(const Window&) const = default;
    } laidOutFor_;
};

}  // namespace game
