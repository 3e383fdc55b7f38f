#pragma once
// Reads the screen a player sees from the UI tree: the controls a tap can reach, the texts drawn
// and what they are drawn over. It checks what a store reviewer would: no control or text of
// ours under the banner strip, no two controls overlapping, every text readable (WCAG AA 4.5 : 1
// against what lies behind it).
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace qv {
class Button;
class GameObject;
class Text;
}  // namespace qv

namespace qv::testing {

/// Text a player must read reaches this against what lies behind it.
inline constexpr float kReadableContrast = 4.5f;

/// The strip at the bottom of the window the banner ad may take, in window pixels: a 320 x 50
/// banner stretched to the width plus the 25 pixels the game's banner strip adds.
Rect BannerReserve();

struct AuditControl {
    Button* button = nullptr;
    std::string path;
    Rect rect;  // window pixels
};
struct AuditText {
    Text* text = nullptr;
    std::string path;
    Rect glyphs;             // the box the glyphs take, window pixels
    Color colour;            // as drawn (tint and group alpha applied)
    Color behind;            // what lies behind the middle of the glyphs, opaque
    bool overWorld = false;  // part of what is behind is the 3D view (no opaque panel under it)
    float contrast = 21;     // against `behind`, or against its rim when over the 3D view
    bool ours = true;        // the game's (not the ad network's card)
};

struct ScreenAudit {
    /// Buttons a tap reaches (the topmost element at their centre is theirs).
    std::vector<AuditControl> controls;
    /// Texts drawn with most of their colour (fading ones are not read yet).
    std::vector<AuditText> texts;
    /// What is wrong, one line each ("... under the banner strip", "... overlaps ...").
    std::vector<std::string> problems;
};

/// Reads every active canvas of the game (the ad network's own card and banner excepted) and
/// lists what breaks the rules; with `bannerShown` also what lies in BannerReserve().
ScreenAudit AuditScreen(bool bannerShown);

/// Slash path of an object from its root, for messages.
std::string PathOf(const GameObject* object);

}  // namespace qv::testing
