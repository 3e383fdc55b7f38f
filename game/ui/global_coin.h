#pragma once
// The coin counter (and, where it has one, the money text and icon beside it).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class GameObject;
class Text;
}  // namespace qv

namespace game {

class GlobalCoin : public qv::Component {
    QV_COMPONENT(GlobalCoin)
public:
    qv::Handle<qv::Text> CoinText;
    qv::Handle<qv::Text> MoneyText;
    bool hideMoneyIcon = false;
    /// Shown once the item shop is open (unless hideMoneyIcon).
    qv::Handle<qv::GameObject> meonyIcon;

    void OnCoinChange(GameEvent e, qv::Component* sender, const EventParam& param);
    void Refresh();

    /// Shows `coins` instead of the saved count until Release (a payout is flying in); the
    /// saved count is not touched.
    void Hold(int coins);
    /// Shows the saved count again.
    void Release();
    bool held() const { return held_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    /// Shows the money icon once the item shop is open (and the counter does not hide it).
    void RefreshMoneyIcon();

    bool held_ = false;
    int heldCoins_ = 0;
};

}  // namespace game
