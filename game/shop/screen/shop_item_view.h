#pragma once
// One slot of the shop's grids: shows a look's picture, its price or its ad face, marks it when
// worn, and buys, unlocks or puts on the look when tapped.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
class Image;
class Text;
}  // namespace qv

namespace game {

class ShopItemView : public qv::Component {
    QV_COMPONENT(ShopItemView)
public:
    /// Marker shown on the slot of the look being worn.
    qv::Handle<qv::GameObject> selectedObject;
    /// Price face: the currency background (an image) and CoinTxt.
    qv::Handle<qv::GameObject> CoinGroup;
    /// Ad face: the look is unlocked by a rewarded ad.
    qv::Handle<qv::GameObject> PlayGroup;
    qv::Handle<qv::Text> CoinTxt;
    /// The look's preview picture.
    qv::Handle<qv::Image> icon;
    /// The look shown in this slot ("" before set-up).
    std::string Id;
    /// Its catalogue price: 0 default look, -1 ad only, else coins or money.
    int Price = 0;
    /// Kept on the slot; nothing reads it.
    int Category = 0;
    /// Called with Id after the slot put on or gained its look.
    std::function<void(const std::string&)> OnSelect;

    void InitSkin(const std::string& id);
    void InitHat(const std::string& id);
    void InitItem(const std::string& id);
    /// Shows the faces and colours for the current record and balances.
    void Refresh();
    bool IsOwned();
    /// Id is the look now worn in its category.
    bool IsSelected();
    /// The slot's tap.
    void OnClick();
    /// The reward of the slot's ad: gains and puts on the look.
    void _shopGetSkin();

private:
    void Init(const std::string& id, bool spriteFromHat, bool spriteFromItem);
    void Selected();
};

}  // namespace game
