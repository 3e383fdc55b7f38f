#pragma once
// The rating prompt: offered once, at level 8, until the player presses its rate button. Five
// stars to pick from; four or five open the store page, fewer get a thank-you toast.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class Rate : public qv::Component {
    QV_COMPONENT(Rate)
public:
    /// The key in the key-value store (not the save record) that says the player has rated.
    static constexpr const char* RATE_SHOWED_KEY = "RATE_SHOWED_KEY";
    /// The only level the prompt is offered at.
    static constexpr int kPromptLevel = 8;
    /// The game's application identifier on the store.
    static constexpr const char* kApplicationId = "org.quorvane.game";
    /// The thank-you for a low rating.
    static constexpr const char* kThanks = "Thank for rating!";

    /// The stars; each star's child 0 is its lit look.
    qv::Handle<qv::Transform> starGroup;
    /// The prompt itself.
    qv::Handle<qv::GameObject> content;
    /// The clicked star, 0-based; no click counts as the first star.
    int result = 0;

    /// Lights the stars up to and including `index`.
    void OnStarClick(int index);
    /// Closes the prompt for good; a high rating goes to the store page.
    void OnRateClick();

    /// The store's app-details page for this game on `storeHost` ("https://host").
    static std::string StorePageUrl(const std::string& storeHost);

    void OnEnable() override;

private:
    bool checked_ = false;
};

}  // namespace game
