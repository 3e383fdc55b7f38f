#pragma once
// The desktop's toast: a short message card near the bottom of the screen for two seconds,
// drawn over everything, the way Android shows a short toast. It sits just above the strip kept
// for the banner (never over the ad) and below the screens' bottom buttons.
#include <string>

#include "engine/ui/rect.h"
#include "game/core/singleton.h"

namespace game {

class ToastOverlay : public Singleton<ToastOverlay> {
    QV_COMPONENT(ToastOverlay)
public:
    /// Seconds a short toast stays up, the last kFadeSeconds of them fading.
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.3f;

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
    void Draw(float alpha) const;
    std::string message_;
    float remaining_ = 0;
};

}  // namespace game
