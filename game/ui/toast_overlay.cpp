#include "game/ui/toast_overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/render/font.h"
#include "engine/services/java_bridge.h"
#include "engine/ui/gui.h"
#include "engine/ui/text_layout.h"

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
        overlay->remaining_ = overlay->Current().pill ? kShowSeconds : kLongSeconds;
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

float ToastOverlay::MinTextSize(int height) {
    return std::round(float(height) / 52);
}

ToastOverlay::Layout ToastOverlay::LayOut(const std::string& message, int width, int height,
                                          qv::SafeInsets safe, int reservedBottom) {
    const float w = float(width), h = float(height);
    const float fullSize = std::round(h / 36);
    const float left = std::max(0.f, safe.left);
    const float safeWidth = std::max(1.f, w - left - std::max(0.f, safe.right));
    // A short message on a card of a fixed width; a long one may take the safe area's.
    const float narrow = std::min(std::round(w * 0.72f), safeWidth);
    const float wide = std::max(narrow, std::round(safeWidth * 0.96f));
    // A little above the banner's strip: the screens' bottom buttons stand higher.
    const float y =
        std::max(float(reservedBottom), std::max(0.f, safe.bottom)) + std::round(h * 0.02f);
    auto font = qv::Font::Default(true);
    const qv::MeasureText measure = [&font](std::string_view s, float size) {
        return font ? font->Measure(s, size).x : float(s.size()) * size * 0.6f;
    };
    // A word wider than the card (a JSON pointer) is broken after a '/' where it can be.
    auto wrap = [&](float width, float size) {
        return qv::WrapLinesBreakingWords(message, size, width, "/", measure);
    };
    auto lineHeight = [&font](float size) { return font ? font->LineHeight(size) : size * 1.2f; };

    Layout out;
    // What fits the short toast's pill (two lines at most, across its whole width) is drawn in
    // it.
    out.textSize = fullSize;
    out.lineHeight = lineHeight(fullSize);
    out.lines = wrap(narrow, fullSize);
    if (out.lines.size() <= 2) {
        out.card = {std::round(left + (safeWidth - narrow) / 2), y, narrow,
                    std::round(fullSize * 2.4f)};
        out.text = out.card;
        out.pill = true;
        return out;
    }
    // Else a taller card with a margin around the lines: as wide as the short one while three
    // lines hold the message, then as wide as the safe area, then with smaller text, down to
    // what is still read at a glance; below that the card takes more lines.
    float cardW = narrow, size = fullSize;
    for (;; --size) {
        for (float tryW : {narrow, wide}) {
            cardW = tryW;
            out.lines = wrap(cardW - 1.6f * size, size);
            if (int(out.lines.size()) <= kMaxLines) break;
        }
        if (int(out.lines.size()) <= kMaxLines || size <= MinTextSize(height)) break;
    }
    out.textSize = size;
    out.lineHeight = lineHeight(size);
    const float cardH = std::round(float(out.lines.size()) * out.lineHeight + size * 1.2f);
    out.card = {std::round(left + (safeWidth - cardW) / 2), y, cardW, cardH};
    out.text = {out.card.x + 0.8f * size, y, cardW - 1.6f * size, cardH};
    return out;
}

const ToastOverlay::Layout& ToastOverlay::Current() {
    const Window now{message_, qv::Screen::width(), qv::Screen::height(),
                     qv::Screen::reservedBottom(), qv::Screen::safeInsets()};
    if (!(now == laidOutFor_)) {
        layout_ = LayOut(message_, now.width, now.height, now.safe, now.reservedBottom);
        laidOutFor_ = now;
    }
    return layout_;
}

qv::Rect ToastOverlay::CardRect() {
    ToastOverlay* overlay = Live();
    return overlay ? overlay->Current().card
                   : LayOut("", qv::Screen::width(), qv::Screen::height(), qv::Screen::safeInsets(),
                            qv::Screen::reservedBottom())
                         .card;
}

void ToastOverlay::Draw(float alpha) {
    const Layout& layout = Current();
    const qv::Rect at = layout.card;
    const float cardW = at.width, cardH = at.height, x = at.x, y = at.y;
    // Round ends on a one-line card, round corners on a taller one.
    const float r = layout.pill
                        ? std::round(cardH / 2)
                        : std::min(std::round(cardH / 2), std::round(layout.textSize * 1.2f));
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
    std::string text;
    for (const std::string& line : layout.lines)
        text += (text.empty() ? "" : "\n") + line;
    qv::Gui::Label(layout.text, text, layout.textSize, qv::Color(1, 1, 1, alpha),
                   qv::TextAnchor::MiddleCenter, true);
}

}  // namespace game
