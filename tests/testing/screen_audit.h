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
class TextLabel3D;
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

/// A label standing in the world (a gate's number, a building plot's progress) as drawn.
struct AuditLabel3D {
    TextLabel3D* label = nullptr;
    std::string path;
    Rect rect;               // the glyphs and their rim, window pixels
    float fade = 1;          // share of its colour it is drawn with (labels fade at the edge)
    bool firstRow = false;   // on the first row of the road ahead of the player
    bool buildTile = false;  // a building plot's progress or count
};

struct ScreenAudit {
    /// Buttons a tap reaches (the topmost element at their centre is theirs).
    std::vector<AuditControl> controls;
    /// Texts drawn with most of their colour (fading ones are not read yet).
    std::vector<AuditText> texts;
    /// Labels in the world in front of the camera and at least partly in the window.
    std::vector<AuditLabel3D> labels;
    /// What is wrong, one line each ("... under the banner strip", "... overlaps ...").
    std::vector<std::string> problems;
};

/// Reads every active canvas of the game (the ad network's own card and banner excepted) and
/// lists what breaks the rules; with `bannerShown` also what lies in BannerReserve(). The
/// world's labels are projected with the main camera: none may show cut by the window's edge,
/// and those of the road's first row and of building plots may not lie under a control or a
/// panel of ours (unless a dialog dims the whole screen).
ScreenAudit AuditScreen(bool bannerShown);

/// Slash path of an object from its root, for messages.
std::string PathOf(const GameObject* object);

}  // namespace qv::testing
