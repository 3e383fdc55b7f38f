#include "game/ui/toast_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/services/java_bridge.h"
#include "engine/ui/gui.h"

namespace game {

QV_REFLECT(ToastOverlay) {}

namespace {
constexpr const char* kToastClass = "android.widget.Toast";
// makeText hands the text over and show raises it; the stand-in keeps the text in between.
std::string& PendingText() {
    static std::string text;
    return text;
}
}  // namespace

void ToastOverlay::Show(const std::string& message) {
    if (ShuttingDown()) return;
    if (ToastOverlay* overlay = Instance()) {
        overlay->message_ = message;
        overlay->remaining_ = kShowSeconds;
    }
}

void ToastOverlay::InstallDesktopToast() {
    qv::JavaBridge::SetClassHandler(kToastClass, [](const qv::JavaCall& call) -> qv::JavaValue {
        if (call.kind != qv::JavaCall::Kind::CallStatic || call.member != "makeText") return {};
        if (call.args.size() > 1)
            if (auto* text = std::get_if<std::string>(&call.args[1])) PendingText() = *text;
        return qv::JavaObject{kToastClass, "android.widget.Toast@desktop"};
    });
    // The bridge hands calls on objects of a class to the handler named "object:<class>".
    qv::JavaBridge::SetClassHandler(std::string("object:") + kToastClass,
                                    [](const qv::JavaCall& call) -> qv::JavaValue {
                                        if (call.member == "show") Show(PendingText());
                                        return {};
                                    });
}

void ToastOverlay::LateUpdate() {
    if (remaining_ <= 0) return;
    // Real time: a toast raised while the game is paused still goes away.
    Draw(std::clamp(remaining_ / kFadeSeconds, 0.f, 1.f));
    remaining_ -= qv::Time::unscaledDeltaTime();
    if (remaining_ <= 0) message_.clear();
}

namespace {
float TextSize() {
    return std::round(float(qv::Screen::height()) / 36);
}
}  // namespace

qv::Rect ToastOverlay::CardRect() {
    const float w = float(qv::Screen::width());
    const float h = float(qv::Screen::height());
    const float cardW = std::round(w * 0.72f);
    const float cardH = std::round(TextSize() * 2.4f);
    // A little above the banner's strip: the screens' bottom buttons stand higher.
    const float y = float(qv::Screen::reservedBottom()) + std::round(h * 0.02f);
    return {std::round((w - cardW) / 2), y, cardW, cardH};
}

void ToastOverlay::Draw(float alpha) const {
    const qv::Rect at = CardRect();
    const float textSize = TextSize();
    const float cardW = at.width, cardH = at.height, x = at.x, y = at.y;
    const float r = std::round(cardH / 2);
    const qv::Color card(0.16f, 0.17f, 0.2f, 0.92f * alpha);
    // A pill: full-width middle, then one-pixel rows narrowing into round ends. The rows never
    // overlap, so the translucent card has one even tone.
    qv::Gui::Box(qv::Rect(x + r, y, cardW - 2 * r, cardH), card);
    for (int i = 0; i < int(r); ++i) {
        const float dy = r - (float(i) + 0.5f);
        const float half = std::sqrt(std::max(0.f, r * r - dy * dy));
        const float rowX = std::round(r - half);
        qv::Gui::Box(qv::Rect(x + rowX, y + float(i), r - rowX, 1), card);
        qv::Gui::Box(qv::Rect(x + rowX, y + cardH - 1 - float(i), r - rowX, 1), card);
        qv::Gui::Box(qv::Rect(x + cardW - r, y + float(i), r - rowX, 1), card);
        qv::Gui::Box(qv::Rect(x + cardW - r, y + cardH - 1 - float(i), r - rowX, 1), card);
    }
    // Rows between the rounded top and bottom of the ends.
    qv::Gui::Box(qv::Rect(x, y + r, r, std::max(0.f, cardH - 2 * r)), card);
    qv::Gui::Box(qv::Rect(x + cardW - r, y + r, r, std::max(0.f, cardH - 2 * r)), card);
    qv::Gui::Label(qv::Rect(x, y, cardW, cardH), message_, textSize, qv::Color(1, 1, 1, alpha),
                   qv::TextAnchor::MiddleCenter, true);
}

}  // namespace game
