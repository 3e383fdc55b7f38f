#pragma once
// The start screen's shop button: a badge when something can be bought, the first pointing hand
// of the item-shop guide, and opening the shop.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/event_manager.h"
#include "game/shop/screen/guide_hand.h"

namespace qv {
class GameObject;
}

namespace game {

class ShopButton : public qv::Component {
    QV_COMPONENT(ShopButton)
public:
    /// Badge: something can be bought.
    qv::Handle<qv::GameObject> Notice;
    /// Pointing hand over the button while the item-shop guide runs.
    qv::Handle<qv::GameObject> GuideImg;
    /// The hand's bobbing has been started.
    bool beginGuide = false;

    /// Level from which the item tab opens.
    static constexpr int kItemShopLevel = 10;

    /// The button's tap; works in every guide state.
    void OpenShop();
    /// Listener of OnMoneyChange.
    void OnMoneyChange(GameEvent e, qv::Component* sender, const EventParam& param);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void UpdateGuide();
    GuideBob bob_;
    bool listening_ = false;
};

}  // namespace game
