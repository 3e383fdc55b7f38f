#pragma once
// What the demo network puts on screen: the full-screen ad card (title, countdown, a "learn
// more" link and the close button) over everything, and the banner strip at the bottom. Built
// from UI widgets at run time on persistent objects; main thread only.
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/services/ad_network.h"

namespace qv {

class GameObject;
class Text;
class Image;

class AdOverlay {
public:
    AdOverlay() = default;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;
    /// Takes the card off the screen (its buttons point back here).
    ~AdOverlay();
    struct Card {
        AdFormat format = AdFormat::Interstitial;
        double seconds = 5;
    };
    /// `closed(watchedToEnd)` runs once when the card goes away; `clicked` on "learn more".
    void Open(const Card& card, std::function<void(bool)> closed, std::function<void()> clicked);
    /// Advances the countdown by `dt` seconds of real time. With `autoClose` (no player in
    /// front of the screen) the card closes itself when the countdown ends.
    void Update(double dt, bool autoClose);
    /// The player presses close: before the end of a rewarded ad that forfeits the reward.
    void Close();
    void Click();

    bool isOpen() const { return open_; }
    double secondsLeft() const { return left_; }
    AdFormat format() const { return card_.format; }
    /// The card's root object while open (for screenshots and tests).
    GameObject* root() const;

private:
    void Build();
    void Refresh();

    Card card_;
    bool open_ = false;
    double left_ = 0;
    std::function<void(bool)> closed_;
    std::function<void()> clicked_;
    Handle<GameObject> root_;
    Handle<Text> title_, countdown_, closeLabel_;
    Handle<GameObject> close_;
};

class BannerStrip {
public:
    BannerStrip() = default;
    BannerStrip(const BannerStrip&) = delete;
    BannerStrip& operator=(const BannerStrip&) = delete;
    ~BannerStrip();
    void SetVisible(bool visible);
    void SetColor(Color color);
    void SetClicked(std::function<void()> clicked) { clicked_ = std::move(clicked); }
    bool visible() const;

private:
    void Build();
    Color color_ = Colors::Black;
    std::function<void()> clicked_;
    Handle<GameObject> root_;
    Handle<Image> strip_;
};

}  // namespace qv
