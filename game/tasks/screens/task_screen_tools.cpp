/*
 * Wraps the managers, labels, images and ads in the null and shutdown checks the task screens
 * would otherwise repeat. When something is absent, the helpers do nothing or return an empty
 * value. ShopGuideRunning and RunIsOver tell a screen whether the task list may open, and
 * RequestReward ties an ad's payout to the life of the component that asked for it.
 */
#include "game/tasks/screens/task_screen_tools.h"
#include "game/core/object_tools.h"

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/core/sound_manager.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/shop/shop_manager.h"
#include "game/tasks/task_manager.h"

namespace game::task_screens {

Profile* SaveRecord() {
    return Profile::Live();
}

TaskManager* Tasks() {
    return TaskManager::Live();
}

std::shared_ptr<qv::Sprite> TaskIcon(int task_type) {
    // Type 7 loads "taskicon/icon7". When that fails the null sprite is still returned, and
    // SetSprite then stores it in place of the image's earlier one.
    const std::string path = "taskicon/icon" + std::to_string(task_type);
    auto sprite = qv::Resources::Load<qv::Sprite>(path);
    if (!sprite) qv::Log::Warning("missing task icon \"", path, "\"");
    return sprite;
}

std::shared_ptr<qv::Sprite> RewardIcon(const std::vector<std::string>& paths, int kind) {
    if (kind < 0 || size_t(kind) >= paths.size()) return nullptr;
    return qv::Resources::Load<qv::Sprite>(paths[size_t(kind)]);
}

std::string TaskText(const std::string& intro, int required) {
    static constexpr std::string_view kMark = "%s";
    const std::string count = std::to_string(required);
    std::string text;
    size_t from = 0;
    // Copies the text before each mark, then the count. "Jump %s times" with 5 appends "Jump " and
    // "5" and moves from to 7. The search runs on intro, so inserted digits are not searched.
    for (size_t at = intro.find(kMark); at != std::string::npos; at = intro.find(kMark, from)) {
        text.append(intro, from, at - from).append(count);
        from = at + kMark.size();
    }
    // Adds what follows the last mark, or the whole text when there is none. If a mark ends the
    // text, from equals its length and nothing is added.
    return text.append(intro, from, std::string::npos);
}

std::string ProgressText(int current, int required) {
    return std::to_string(current) + "/" + std::to_string(required);
}

std::string RewardText(int amount) {
    return "x " + std::to_string(amount);
}

void SetText(const qv::Handle<qv::Text>& label, const std::string& text) {
    if (qv::Text* t = label.Get()) t->text = text;
}

void SetSprite(const qv::Handle<qv::Image>& image, std::shared_ptr<qv::Sprite> sprite) {
    if (qv::Image* i = image.Get()) i->sprite = std::move(sprite);
}

void PlaySound(const char* name) {
    if (SoundManager::ShuttingDown()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(name, 1);
}

bool ShopGuideRunning() {
    ShopManager* shop = ShopManager::Live();
    // The guide state is read only after the shop is initialised, so the first caller may trigger
    // that here.
    if (shop && !shop->Initialized) shop->Init();
    return shop && shop->ItemShopGuideState() == 1;
}

bool RunIsOver() {
    // Tested first, so a loaded result screen counts as over even in the city or without a game
    // manager.
    if (qv::SceneManager::GetSceneByName(SceneName(SceneID::Result))) return true;
    GameManager* manager = GameManager::Live();
    if (!manager || manager->IsInCity()) return false;
    // Lost: the body taken apart or under the road (the finger no longer steers), or the loss
    // just asked for.
    const Player* body = manager->GetPlayer();
    // One of these alone is enough. A missing body does not count as lost; the flags then decide.
    return FinishLineFlags::Finished || FinishLineFlags::stop || !PlayerController::CanSwipe ||
           (body && body->Dead());
}

void OpenScreen(SceneID scene) {
    // A second tap before the screen covers the button would stack a second copy.
    if (qv::SceneManager::GetSceneByName(SceneName(scene))) return;
    if (SceneMaster::ShuttingDown()) return;
    if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(scene);
}

void Listen(GameEvent e, const OnEvent& listener) {
    if (EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) bus->AddListener(e, listener);
}

void StopListening(GameEvent e, const OnEvent& listener) {
    // Screens call this from OnDestroy, which can run during shutdown, so that is tested before
    // the bus is asked for.
    if (EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) bus->RemoveEvent(e, listener);
}

void RequestReward(RewardType purpose, const qv::Component* owner, std::function<void()> reward) {
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    // The callback outlives this call and the owner may be destroyed while the ad runs, so it
    // holds a handle instead of the pointer and takes reward by move.
    qv::Handle<const qv::Component> alive(owner);
    ads->ShowRewardAds(purpose, [alive, reward = std::move(reward)] {
        // If the owner is gone, the reward is dropped even though the ad was watched.
        if (alive.Get()) reward();
    });
}

}  // namespace game::task_screens
