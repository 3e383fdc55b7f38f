/*
 * Draws the demo network's full-screen ad card and its bottom banner from ordinary UI widgets.
 * Each is built on first use, then hidden and shown again rather than rebuilt. For the card, Open
 * stores the callbacks and starts the countdown, Update runs it down and redraws through Refresh,
 * and Close hides the card and reports whether the time ran out. The button listeners hold a raw
 * pointer to their owner, so both destructors retire the widgets.
 */
#include "engine/services/ad_overlay.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qv {
namespace {
constexpr int kOverlayOrder = 30000;  // above every screen of the game
constexpr int kBannerOrder = 29000;

// Parents the new object first, then sets the anchors as fractions of that parent: equal anchors
// pin it to a point, while {0, 0} to {1, 1} with zero size covers the parent.
RectTransform* Element(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 pos, Vec2 size) {
    auto* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(const char* name, GameObject* parent, Vec2 pos, Vec2 size, const char* text,
            float fontSize, Color color, bool bold) {
    auto* label = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)
                      ->gameObject()
                      ->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    label->alignment = TextAnchor::MiddleCenter;
    // The wording changes at run time, from "X" to "Skip" for instance, so the text is fitted to
    // its box.
    label->bestFit = true;
    return label;
}

GameObject* Root(const char* name, int order) {
    auto* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = order;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    // An ad can be up while the scene changes; without this the root would go with the old scene.
    DontDestroyOnLoad(go);
    return go;
}

const char* TitleOf(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "Welcome back!";
        case AdFormat::Rewarded:
            return "Rewarded video";
        default:
            return "Sponsored";
    }
}

// Takes an overlay root off the screen; its buttons point at an object going away.
void Retire(GameObject* root) {
    if (!root) return;
    root->SetActive(false);
    Destroy(root);
}
}  // namespace

AdOverlay::~AdOverlay() {
    Retire(root_.Get());
}
BannerStrip::~BannerStrip() {
    Retire(root_.Get());
}

void AdOverlay::Open(const Card& card, std::function<void(bool)> closed,
                     std::function<void()> clicked) {
    card_ = card;
    open_ = true;
    // Set before Refresh, which works out the countdown text and the close button from it.
    left_ = card.seconds;
    closed_ = std::move(closed);
    clicked_ = std::move(clicked);
    // Later ads reuse the same widgets, so whatever differs between ads must be set in Refresh,
    // not in Build.
    if (!root_) Build();
    root_->SetActive(true);
    Refresh();
}

void AdOverlay::Build() {
    GameObject* root = Root("DemoAdOverlay", kOverlayOrder);
    root_ = root;
    // The shade catches every touch, so nothing of the game is pressed through the ad.
    auto* shade = Element("Shade", root, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
    shade->AddComponent<Image>()->color = Color(0.02f, 0.02f, 0.06f, 0.92f);

    auto* card =
        Element("Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1250})->gameObject();
    card->AddComponent<Image>()->color = Color::Hex(0xfdf6e3);
    auto* art =
        Element("Art", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {780, 620})->gameObject();
    art->AddComponent<Image>()->color = Color::Hex(0x3a64d8);
    Label("Product", art, {0, 0}, {700, 200}, "QUORVANE PLUS", 90, Colors::White, true);
    // Title and countdown start empty because Open calls Refresh straight after building.
    title_ = Label("Title", card, {0, 530}, {800, 110}, "", 72, Color::Hex(0x2a2450), true);
    countdown_ =
        Label("Countdown", card, {0, -290}, {800, 90}, "", 52, Color::Hex(0x555555), false);

    auto* more =
        Element("LearnMore", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -450}, {560, 130})->gameObject();
    more->AddComponent<Image>()->color = Color::Hex(0x1e8449);
    // Goes through Click, not straight to clicked_, so the callback of the ad now open is the one
    // that runs.
    more->AddComponent<Button>()->onClick.AddListener([this] { Click(); });
    Label("Label", more, {0, 0}, {520, 110}, "Learn more", 56, Colors::White, true);

    // Parented to the root, not the card, so it sits in the corner of the screen.
    auto* close = Element("Close", root, {1, 1}, {1, 1}, {-90, -110}, {150, 150})->gameObject();
    close->AddComponent<Image>()->color = Color(0, 0, 0, 0.7f);
    close->AddComponent<Button>()->onClick.AddListener([this] { Close(); });
    closeLabel_ = Label("Label", close, {0, 0}, {140, 140}, "X", 72, Colors::White, true);
    close_ = close;
}

void AdOverlay::Refresh() {
    if (!root_) return;
    bool rewarded = card_.format == AdFormat::Rewarded;
    if (title_) title_->text = TitleOf(card_.format);
    // Rounding up keeps the display in step with Close: 4.2 s left shows 5, 0.2 shows 1, and 0
    // appears only once left_ <= 0, which is when the ad counts as watched.
    int seconds = int(std::ceil(std::max(0.0, left_)));
    if (countdown_) {
        if (seconds > 0)
            countdown_->text =
                (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
        else if (card_.format == AdFormat::Banner)
            countdown_->text = "Brought to you by our sponsor";
        else
            countdown_->text = rewarded ? "Reward earned!" : "Thanks for watching";
    }
    // A rewarded ad may be left early (and pays nothing); other ads can be closed at the end.
    if (close_) close_->SetActive(rewarded || seconds == 0);
    // "Skip" marks the time in which closing forfeits the reward; at zero the same button turns
    // into a plain "X".
    if (closeLabel_) closeLabel_->text = rewarded && seconds > 0 ? "Skip" : "X";
}

// Does nothing while closed, so it can be called every frame. Refresh runs before the automatic
// close, so the widgets show the final state first.
void AdOverlay::Update(double dt, bool autoClose) {
    if (!open_) return;
    left_ -= dt;
    Refresh();
    if (left_ <= 0 && autoClose) Close();
}

// Ends the ad for both the button and autoClose; a second call returns at once, so the callback
// cannot run twice for one ad. The early-close rule lives in Refresh, which hides the button: a
// direct call closes at any time and reports false if time was left.
void AdOverlay::Close() {
    if (!open_) return;
    open_ = false;
    bool watched = left_ <= 0;
    if (root_) root_->SetActive(false);
    // Moved to a local, with open_ already false, so the callback may open the next ad without its
    // new callback being wiped when this one returns.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed(watched);
}

// Leaves the card open and the countdown running, so one ad can report several clicks. The open_
// test matters because clicked_ is kept after closing.
void AdOverlay::Click() {
    if (open_ && clicked_) clicked_();
}

GameObject* AdOverlay::root() const {
    return open_ ? root_.Get() : nullptr;
}

void BannerStrip::Build() {
    GameObject* root = Root("DemoAdBanner", kBannerOrder);
    // The strip's height is worked out from the screen's pixel width, so the canvas must not scale
    // it a second time.
    root->GetComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    root_ = root;
    // A 320 x 50 banner stretched to the screen width.
    float height = std::floor(float(Screen::width()) / 6.4f);
    // Anchored across the full width with no extra width of its own. On a 1080-pixel screen the
    // height is floor(168.75) = 168; it is worked out once, so a later change of screen width does
    // not alter it.
    auto* strip = Element("Strip", root, {0, 0}, {1, 0}, {0, height * 0.5f}, {0, height});
    strip_ = strip->gameObject()->AddComponent<Image>();
    strip_->color = color_;
    // Reads clicked_ at the moment of the press, so SetClicked works before or after the strip is
    // built.
    strip->gameObject()->AddComponent<Button>()->onClick.AddListener([this] {
        if (clicked_) clicked_();
    });
    Label("Label", strip->gameObject(), {0, 0}, {600, height * 0.7f},
          "Demo banner - tap to learn more", height * 0.35f, Color::Hex(0xffd166), true);
}

void BannerStrip::SetVisible(bool visible) {
    // Hiding a banner that was never shown should not build one.
    if (!root_ && !visible) return;
    if (!root_) Build();
    root_->SetActive(visible);
}

void BannerStrip::SetColor(Color color) {
    // Remembered even without a strip, because Build takes its colour from here.
    color_ = color;
    if (strip_) strip_->color = color;
}

bool BannerStrip::visible() const {
    return root_ && root_->activeSelf();
}

}  // namespace qv
