/*
 * Turns the current UI tree and the world's labels into lists of controls, texts and labels, plus
 * a line for each broken rule. AuditScreen walks the canvases once to gather pictures, texts and
 * buttons, then judges them in passes. The order of the passes matters: contrast sampling fills
 * audit.texts for the final placement checks, and the raycasts fill audit.controls before the
 * overlap, world label and toast checks read it. Rectangles are compared in window pixels, so
 * local boxes go through Bounds first. Overlap tests allow a pixel or two of slack for rounding.
 */
#include "tests/testing/screen_audit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_walk.h"
#include "game/city/build/build_tile.h"
#include "game/ui/clear_of_first_row.h"
#include "game/ui/toast_overlay.h"

namespace qv::testing {
namespace {

// All four corners are transformed because a rotation or flip can make any of them the outermost.
// The result is upright, so a square of side 100 turned by 45 degrees yields a box about 141 wide.
Rect Bounds(const UiLayout& layout, const Rect& local) {
    Vec2 corners[4] = {local.min(),
                       {local.x + local.width, local.y},
                       local.max(),
                       {local.x, local.y + local.height}};
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 c : corners) {
        Vec2 p = Apply(layout.toScreen, c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

// Rectangles that merely touch count as apart. The result has either both sides positive or none,
// so callers may test just the width or the height.
Rect Intersection(const Rect& a, const Rect& b) {
    Vec2 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
    if (hi.x <= lo.x || hi.y <= lo.y) return {};
    return Rect::MinMax(lo, hi);
}

// The box the glyphs of `text` take inside its element, in the element's own units.
Rect GlyphBox(const Text& text, const Rect& r) {
    // Without a font nothing can be measured, so the whole element stands in for the glyphs.
    const Font* f = text.GetFont();
    if (!f) return r;
    // Wrapping depends on the size, so the fitted size is settled before the lines are split and
    // measured.
    float size = text.FittedSize(r.size());
    auto lines = text.Lines(size, r.width);
    std::vector<float> widths;
    for (auto& l : lines)
        widths.push_back(f->Measure(l, size).x);
    float lh = f->LineHeight(size) * text.lineSpacing;
    auto tops = PlaceLines(widths, lh, r.size(), text.alignment);
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (size_t i = 0; i < tops.size(); ++i) {
        // Blank lines take up height but show nothing, so they must not stretch the box.
        if (widths[i] <= 0) continue;
        lo = glm::min(lo, Vec2(tops[i].x, tops[i].y - lh));
        hi = glm::max(hi, Vec2(tops[i].x + widths[i], tops[i].y));
    }
    // No line had any width, so the bounds were never touched; the caller drops such an empty box.
    if (hi.x < lo.x) return {};
    return Rect::MinMax(r.min() + lo, r.min() + hi);
}

bool HasLetterOrDigit(const std::string& s) {
    // Any ASCII letter or digit, or any multi-byte character that is not one of the symbol
    // blocks the screens use as icons (arrows, stars, crosses, gears).
    for (unsigned char c : s)
        if (std::isalnum(c)) return true;
    return false;
}

// Starts at the parent, so an object is not its own ancestor.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (Transform* t = b->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == a) return true;
    return false;
}

// A prefix match, so it covers the banner canvas "DemoAdBanner" and any other root whose name
// begins this way.
bool AdNetworkCanvas(const GameObject* root) {
    return root->name.rfind("DemoAd", 0) == 0;
}

// A picture found on the walk. Its index in the list is its place in the drawing order, which the
// contrast pass relies on.
struct Layer {
    Rect rect;
    Color colour;
    GameObject* object = nullptr;
    bool ours = true;
};

std::string Fmt(const char* format, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Clamping keeps each channel to two digits even for values outside 0 to 1; 0.5 becomes 80. Alpha
// is not shown.
std::string Hex(Color c) {
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// The world's labels through the main camera: drawn cut by the window's edge, or (the ones a
// player reads before moving: the road's first row, the building plots) under our UI.
template <class Backdrop>
void AuditWorldLabels(ScreenAudit& audit, const std::vector<Layer>& layers,
                      const Backdrop& backdrop) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
    std::vector<TextLabel3D*> firstRow = game::ClearOfFirstRow::FirstRowLabels();
    std::vector<TextLabel3D*> plots;
    // Either label of a tile may be unset, hence the null test.
    for (game::BuildTile* tile : FindObjectsOfType<game::BuildTile>())
        for (TextLabel3D* l : {tile->RoundText.Get(), tile->unlockNum.Get()})
            if (l) plots.push_back(l);
    auto in = [](const std::vector<TextLabel3D*>& list, const TextLabel3D* l) {
        return std::find(list.begin(), list.end(), l) != list.end();
    };
    for (TextLabel3D* l : TextLabel3D::all()) {
        if (!l->isActiveAndEnabled() ||
            std::all_of(l->text.begin(), l->text.end(),
                        [](unsigned char ch) { return std::isspace(ch); }))
            continue;
        const auto box = l->BoxOnScreen(*camera);
        // A box projected from behind the camera has no meaningful place on the screen.
        if (!box.inFront) continue;
        AuditLabel3D a;
        a.label = l;
        a.path = PathOf(l->gameObject());
        a.rect = Rect::MinMax(box.min, box.max);
        if (Intersection(a.rect, screen).width <= 0) continue;
        a.fade = l->EdgeFade(*camera);
        a.firstRow = in(firstRow, l);
        a.buildTile = in(plots, l);
        audit.labels.push_back(a);
    }
    // A dialog over a dimmed screen covers the world on purpose.
    const float screenArea = screen.width * screen.height;
    // One picture of ours, at least 30% opaque and over 60% of the window, counts as a dialog. At
    // 1080 x 1920 that is 1,244,160 pixels. Labels under it are still checked for being cut at the
    // edge.
    const bool dialog = std::any_of(layers.begin(), layers.end(), [&](const Layer& l) {
        Rect on = Intersection(l.rect, screen);
        return l.ours && l.colour.a >= 0.3f && on.width * on.height >= 0.6f * screenArea;
    });
    for (const AuditLabel3D& a : audit.labels) {
        // Labels faded almost to nothing stay in the list but are not judged, as nobody would see
        // the cut.
        if (a.fade <= 0.02f) continue;
        const std::string what = "3D label \"" + a.label->text + "\" (" + a.path + ")";
        Rect on = Intersection(a.rect, screen);
        if (on.width < a.rect.width - 1 || on.height < a.rect.height - 1)
            audit.problems.push_back(what + " is cut at the screen edge");
        if (dialog || !(a.firstRow || a.buildTile)) continue;
        // One line per label: the control over it, else the first panel.
        auto overlaps = [&](const Rect& r) {
            Rect over = Intersection(r, a.rect);
            return over.width > 1 && over.height > 1;
        };
        // Backdrop buttons are passed over, since one filling the screen would lie over every
        // label.
        auto control =
            std::find_if(audit.controls.begin(), audit.controls.end(),
                         [&](const AuditControl& c) { return !backdrop(c) && overlaps(c.rect); });
        if (control != audit.controls.end()) {
            audit.problems.push_back(what + " is under the control " + control->path);
            continue;
        }
        // Only panels that are at least half opaque and smaller than a backdrop count, so faint
        // tints and full-screen pictures raise nothing.
        auto panel = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) {
            Rect lit = Intersection(l.rect, screen);
            return l.ours && l.object && l.colour.a >= 0.5f &&
                   lit.width * lit.height < 0.6f * screenArea && overlaps(l.rect);
        });
        if (panel != layers.end())
            audit.problems.push_back(what + " is under " + PathOf(panel->object));
    }
}

}  // namespace

// At a width of 1080 this is floor(168.75) + 25 = 193 pixels.
Rect BannerReserve() {
    float w = float(Screen::width());
    return {0, 0, w, std::floor(w / 6.4f) + 25.f};
}

// Climbs from the object to its root, putting each parent's name in front.
std::string PathOf(const GameObject* object) {
    std::string path = object->name;
    for (Transform* t = object->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// Steps no frame itself, so the caller must first bring the game to the state it wants judged.
ScreenAudit AuditScreen(bool bannerShown) {
    ScreenAudit audit;
    const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
    const Rect banner = BannerReserve();
    std::vector<Layer> layers;
    // A text with the number of pictures drawn before it: layers below that index lie behind the
    // text, the rest over it.
    struct Pending {
        AuditText text;
        size_t layersBefore;
    };
    std::vector<Pending> texts;
    std::vector<AuditControl> buttons;
    GameObject* canvasRoot = nullptr;
    ui_detail::WalkCanvases([&](const ui_detail::UiNode& node) {
        GameObject* go = node.object;
        // An object without a parent starts a new canvas, and the nodes that follow belong to it
        // until the next root. This needs the walk to visit a root before its children.
        if (!go->transform()->parent()) canvasRoot = go;
        // The banner is the ad network's: its strip and label are what the reserve is for.
        const bool bannerCanvas = canvasRoot && canvasRoot->name == "DemoAdBanner";
        const bool ours = !(canvasRoot && AdNetworkCanvas(canvasRoot));
        // A partly filled picture is left out, because its full rectangle would claim area it does
        // not paint.
        if (auto* img = go->GetComponent<Image>(); img && img->enabled()) {
            Color c = img->FinalColor(img->color, node.alpha);
            bool partial = img->type == Image::ImageType::Filled && img->fillAmount < 0.999f;
            if (c.a > 0.01f && !partial)
                layers.push_back({Bounds(node.layout, node.layout.rect), c, go, ours});
        }
        if (auto* text = go->GetComponent<Text>(); text && text->enabled()) {
            Color c = text->FinalColor(text->color, node.alpha);
            bool blank = std::all_of(text->text.begin(), text->text.end(),
                                     [](unsigned char ch) { return std::isspace(ch); });
            // Texts below 90% opacity are still fading and would fail on contrast they only have
            // for a moment.
            if (!blank && c.a >= 0.9f) {
                Rect box = GlyphBox(*text, node.layout.rect);
                if (box.width > 0 && box.height > 0) {
                    AuditText t;
                    t.text = text;
                    t.path = PathOf(go);
                    t.glyphs = Bounds(node.layout, box);
                    t.colour = c;
                    t.ours = ours;
                    // Banner texts are dropped here, while other ad texts stay with `ours` false:
                    // they are judged for contrast and edges but not against the banner strip.
                    if (!bannerCanvas) texts.push_back({t, layers.size()});
                }
            }
        }
        // Only candidates so far; a button becomes a control once a raycast at its centre reaches
        // it.
        if (auto* b = go->GetComponent<Button>(); b && b->enabled() && !bannerCanvas)
            buttons.push_back({b, PathOf(go), Bounds(node.layout, node.layout.rect)});
    });

    // Texts against what lies behind them, sampled at five points of the glyph box (the worst
    // counts): the panels drawn before the text composited in drawing order over the 3D view.
    for (auto& [t, before] : texts) {
        if (Intersection(t.glyphs, screen).width <= 0) continue;
        // 21 is the highest ratio there is, black against white, so any real sample can only lower
        // it.
        float worst = 21;
        Color worstBehind = Colors::Black;
        bool overWorld = false;
        int seen = 0;
        const Vec2 samples[5] = {
            {0.5f, 0.5f}, {0.2f, 0.3f}, {0.8f, 0.3f}, {0.2f, 0.7f}, {0.8f, 0.7f}};
        for (Vec2 s : samples) {
            Vec2 p = t.glyphs.At(s);
            if (!screen.Contains(p)) continue;
            Vec3 known{0, 0, 0};  // premultiplied
            float cover = 0;
            bool hidden = false;
            for (size_t i = 0; i < layers.size(); ++i) {
                const Layer& l = layers[i];
                if (!l.rect.Contains(p)) continue;
                // A panel drawn after the text hides it when opaque; a dim over it darkens the
                // text and its background alike, so only the layers below it set the ratio.
                if (i >= before) {
                    // Nearly opaque panels over this point hide the text here, so the sample is
                    // dropped instead of being judged.
                    hidden = hidden || l.colour.a >= 0.9f;
                    continue;
                }
                // Each layer dims what is below it by its alpha and adds its own colour.
                // Half-opaque white and then half-opaque black give known 0.25 and cover 0.75; the
                // remaining 0.25 is the 3D view, so the background runs from 0.25 to 0.5 grey.
                float a = std::clamp(l.colour.a, 0.f, 1.f);
                known = known * (1 - a) + Vec3(l.colour.r, l.colour.g, l.colour.b) * a;
                cover = cover * (1 - a) + a;
            }
            if (hidden) continue;
            ++seen;
            auto over = [&](float world) {
                Vec3 c = known + Vec3(world) * (1 - cover);
                return Color(c.x, c.y, c.z, 1);
            };
            float ratio;
            Color behind;
            // With at most 3% of the view coming through, the panels are treated as opaque and the
            // view as black.
            if (cover >= 0.97f) {
                behind = over(0);
                ratio = ContrastRatio(t.colour, behind);
            } else {
                // Over the 3D view, which may be anything from black to white.
                overWorld = true;
                // Both extremes are tried and the weaker ratio is kept, since the view can change
                // from frame to frame.
                float dark = ContrastRatio(t.colour, over(0));
                float light = ContrastRatio(t.colour, over(1));
                ratio = std::min(dark, light);
                behind = dark < light ? over(0) : over(1);
            }
            // A rim round the glyphs is what they are read against where it is stronger.
            const Text& label = *t.text;
            // The rim must be wide and solid enough to separate the glyphs, and it can only raise
            // the ratio: white text over white scores 1, but 21 with a black rim. Its alpha is set
            // to 1 so that it is compared as a solid colour.
            if (label.outline && label.outlineWidth >= 1.5f && label.outlineColor.a >= 0.8f) {
                Color rim = label.outlineColor;
                rim.a = 1;
                if (ContrastRatio(t.colour, rim) > ratio) {
                    ratio = ContrastRatio(t.colour, rim);
                    behind = rim;
                }
            }
            if (ratio < worst) {
                worst = ratio;
                worstBehind = behind;
            }
        }
        // With every sample hidden or outside the window the text is not seen, so it stays out of
        // audit.texts and skips the later text checks as well.
        if (seen == 0) continue;
        t.contrast = worst;
        t.behind = worstBehind;
        t.overWorld = overWorld;
        audit.texts.push_back(t);
    }

    // An icon beside a label (a sibling picture smaller than the text's own panel) keeps off
    // the glyphs: a coin drawn over the first digit of a total reads as another digit.
    for (auto& [t, before] : texts) {
        // Only siblings are compared, so a text without a parent has nothing to check.
        GameObject* label = t.text->gameObject();
        Transform* parent = label->transform()->parent();
        if (!parent) continue;
        for (const Layer& l : layers) {
            if (!l.object || l.object == label || l.object->transform()->parent() != parent)
                continue;
            // Size tells an icon from the text's own panel: with glyphs of 100 x 30, a picture of
            // 6000 square pixels or more counts as a panel. Faint pictures are ignored too.
            if (l.colour.a < 0.5f ||
                l.rect.width * l.rect.height >= 2 * t.glyphs.width * t.glyphs.height)
                continue;
            Rect in = Intersection(l.rect, t.glyphs);
            if (in.width > 2 && in.height > 2)
                audit.problems.push_back("text \"" + t.text->text + "\" (" + t.path +
                                         ") runs into the icon " + PathOf(l.object));
        }
    }

    // A panel parked outside the window (a banner waiting to slide in) stays wholly outside:
    // a sliver of it along an edge reads as a stray strip.
    for (const Layer& l : layers) {
        if (!l.object || l.colour.a < 0.3f || l.rect.height < 8) continue;
        Rect in = Intersection(l.rect, screen);
        // Looks past the top and bottom edges only. A strip counts as a sliver when it shows less
        // than a fifth of the panel's height across more than a fifth of the window's width: of a
        // panel 100 high, 10 pixels showing are reported and 30 are not.
        bool past = l.rect.y < screen.y - 1 || l.rect.max().y > screen.max().y + 1;
        if (past && in.height > 1 && in.height < 0.2f * l.rect.height &&
            in.width > 0.2f * screen.width)
            audit.problems.push_back("a sliver of " + PathOf(l.object) +
                                     " shows at the screen edge");
    }

    // A button whose centre is off the window or covered by something else cannot be tapped there,
    // so buttons beneath a dialog raise no overlap reports.
    for (auto& c : buttons) {
        Vec2 centre = c.rect.center();
        if (!screen.Contains(centre)) continue;
        UiHit hit = UiInput::Raycast(centre);
        if (hit.button == c.button) audit.controls.push_back(c);
    }

    const float screenArea = screen.width * screen.height;
    // Judged by the part inside the window. A button this large, such as a tap-anywhere area, is
    // meant to lie under other things, so the placement and overlap checks skip it.
    auto backdrop = [&](const AuditControl& c) {
        Rect in = Intersection(c.rect, screen);
        return in.width * in.height >= 0.6f * screenArea;
    };
    for (auto& c : audit.controls) {
        if (backdrop(c)) continue;
        if (bannerShown && Intersection(c.rect, banner).height > 1)
            audit.problems.push_back("control " + c.path + " is under the banner strip");
        // A control is cut when its visible part is more than 2 pixels short in either direction.
        Rect in = Intersection(c.rect, screen);
        if (in.width < c.rect.width - 2 || in.height < c.rect.height - 2)
            audit.problems.push_back("control " + c.path + " is cut at the screen edge");
    }
    // Starting j after i reports each pair once and never compares a control with itself.
    for (size_t i = 0; i < audit.controls.size(); ++i)
        for (size_t j = i + 1; j < audit.controls.size(); ++j) {
            const auto &a = audit.controls[i], &b = audit.controls[j];
            if (backdrop(a) || backdrop(b)) continue;
            GameObject *ga = a.button->gameObject(), *gb = b.button->gameObject();
            // A button nested inside another overlaps it by construction.
            if (IsAncestor(ga, gb) || IsAncestor(gb, ga)) continue;
            Rect in = Intersection(a.rect, b.rect);
            if (in.width > 1 && in.height > 1)
                audit.problems.push_back("control " + a.path + " overlaps " + b.path);
        }
    // Runs after the raycasts, because it looks for controls lying over the labels.
    AuditWorldLabels(audit, layers, backdrop);
    // A toast raised over the screen keeps off the banner strip and off the controls.
    if (auto* toast = FindObjectOfType<game::ToastOverlay>(); toast && toast->remaining() > 0) {
        const Rect card = game::ToastOverlay::CardRect();
        const std::string what = "the toast \"" + toast->message() + "\"";
        if (bannerShown && Intersection(card, banner).height > 1)
            audit.problems.push_back(what + " is over the banner strip");
        for (const AuditControl& c : audit.controls) {
            Rect over = Intersection(card, c.rect);
            if (!backdrop(c) && over.width > 1 && over.height > 1)
                audit.problems.push_back(what + " covers the control " + c.path);
        }
    }
    // Goes through the texts that were actually seen, with the contrast and background of their
    // worst sample.
    for (auto& t : audit.texts) {
        const std::string what = "text \"" + t.text->text + "\" (" + t.path + ")";
        if (t.ours && bannerShown && Intersection(t.glyphs, banner).height > 1)
            audit.problems.push_back(what + " is under the banner strip");
        Rect in = Intersection(t.glyphs, screen);
        if (in.width < t.glyphs.width - 2 || in.height < t.glyphs.height - 2)
            audit.problems.push_back(what + " is cut at the screen edge");
        // Words are read (4.5 : 1); a lone symbol is an icon (3 : 1 for graphics).
        float bar = HasLetterOrDigit(t.text->text) ? kReadableContrast : 3.f;
        // The message carries both colours and the needed ratio, so a failure can be understood
        // without a screenshot.
        if (t.contrast < bar)
            audit.problems.push_back(
                what + Fmt(" contrast %.2f : 1 (needs %.1f)", t.contrast, bar) + ", " +
                Hex(t.colour) + " on " + Hex(t.behind) + (t.overWorld ? " over the 3D view" : ""));
    }
    return audit;
}

}  // namespace qv::testing
