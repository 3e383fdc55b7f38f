#pragma once
// What the ads facade and manager tell the ads debug panel, when one is on screen. The panel
// implements this and registers itself; without a panel every notification goes nowhere.
namespace game {

class AdsDebugListener {
public:
    virtual ~AdsDebugListener() = default;
    /// Reference values, in the order idle, forced, interval.
    virtual void initData(const float (&values)[3]) = 0;
    virtual void initRemoteData(const float (&values)[3]) = 0;
    /// A normal interstitial was shown.
    virtual void setInterTime() = 0;
    /// A banner show attempt after a scene load, or a banner revenue event.
    virtual void setBannerTime() = 0;
    /// Each frame of the forced timer: seconds counted in this cycle.
    virtual void updateForceTimeInterval(float t) = 0;

    /// The live panel, or none.
    static AdsDebugListener* Current() { return current_; }
    static void SetCurrent(AdsDebugListener* panel) { current_ = panel; }

private:
    static inline AdsDebugListener* current_ = nullptr;
};

}  // namespace game
