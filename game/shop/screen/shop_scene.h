#pragma once
// The shop screen, opened over the game scene from the start screen: three tabs of looks (skins,
// hats, items) with a turning preview character wearing the current looks, a free-coins button
// and, while the item-shop guide runs, pointing hands that lead to the item tab and "item1"
// while every other control is locked.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/core/event_manager.h"
#include "game/core/screen_scene.h"
#include "game/shop/screen/guide_hand.h"
#include "game/shop/screen/shop_item_view.h"

namespace qv {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace qv

namespace game {

class Player;

class ShopScene : public Scene {
    QV_COMPONENT(ShopScene)
public:
    /// The slots under SkinGroup, HatGroup and ItemGroup in the order they appear there.
    std::vector<qv::Handle<ShopItemView>> skinViews, hatViews, itemViews;
    /// Coins given by the free-coins button.
    int rewardCoinAmount = 400;
    /// The three slot grids; one is shown at a time.
    qv::Handle<qv::Transform> SkinGroup, HatGroup, ItemGroup;
    /// The free-coins button (its tap calls GetCoin).
    qv::Handle<qv::Button> getCoinButton;
    /// Shows rewardCoinAmount.
    qv::Handle<qv::Text> priceText;
    /// The tab headers (their taps call ClickTab with "skin", "hat", "item").
    qv::Handle<qv::Image> SkinTab, HatTab, ItemTab;
    /// A tip panel with an image and a button (its tap calls CloseItemTips).
    qv::Handle<qv::GameObject> ItemTips;
    /// "item1" was owned when the tip was last considered.
    bool isUnlockFirstItem = false;
    /// The catalogue ids of each category, in catalogue order.
    std::vector<std::string> playerSkins, playerHats, playerItems;
    /// The preview character; carries a Player.
    qv::Handle<qv::GameObject> PreviewModel;
    /// The preview character's body.
    qv::Handle<game::Player> Player;
    /// The tab shown: "skin", "hat" or "item".
    std::string currentTab = "skin";
    /// Guide hands pointing at the item tab and at the "item1" slot.
    qv::Handle<qv::GameObject> guideImg1, guideImg2;

    /// Degrees per second the preview turns.
    static constexpr float kPreviewTurnSpeed = 20;
    /// Seconds a reward waits before it is granted.
    static constexpr float kRewardDelay = 0.1f;
    /// Seconds the item tip takes to pop in or out.
    static constexpr float kTipSeconds = 0.5f;

    /// A tab header's tap; only "item" is taken while the guide runs.
    void ClickTab(const std::string& tab);
    void ProcessClickTab(const std::string& tab);
    /// The slots' OnSelect: a slot put on or gained its look.
    void OnItemSelected(const std::string& id);
    /// Puts look `id` on the preview character.
    void ShowPreview(const std::string& id);
    /// The free-coins button: a rewarded ad for rewardCoinAmount coins.
    void GetCoin();
    void _getMoney();
    /// The close button.
    void Close();
    /// Listener of OnCoinChange: re-colours the skin and hat slots.
    void RefreshUI(GameEvent e, qv::Component* sender, const EventParam& param);
    void ShowItemTips();
    void CloseItemTips();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void TweenTip(float from, float to, bool interactiveAtEnd, bool hideAtEnd);
    bool GuideRunning() const;
    /// Shows the hand of the guide's current step (item tab, then the guide's item), or none.
    void UpdateGuideHands();
    void OnMoneyChange(GameEvent e, qv::Component* sender, const EventParam& param);
    GuideBob bob1_, bob2_;
    qv::Tween tip_;
    qv::Color tipColor_{1, 1, 1, 1};
    bool listening_ = false;
};

}  // namespace game
