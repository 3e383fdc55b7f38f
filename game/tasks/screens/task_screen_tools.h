#pragma once
// Small pieces every task screen needs: the save record, sounds, texts, icons, the event bus,
// rewarded ads and the shop guide's lock on the menus.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/ads/reward_type.h"
#include "game/core/event_manager.h"
#include "game/core/object_tools.h"
#include "game/core/scene_id.h"

namespace qv {
class Component;
class GameObject;
class Image;
struct Sprite;
class Text;
}  // namespace qv

namespace game {

class Profile;
class TaskManager;

namespace task_screens {

/// The reward sprites by reward kind (0 coins, 1 money).
inline const std::array<std::string, 2> kRewardIconPaths{"cash/coin", "cash/money"};

/// The live save record, or none while the game shuts down.
Profile* SaveRecord();
/// The live task manager, or none while the game shuts down.
TaskManager* Tasks();

/// The sprite of a task type, "taskicon/icon<type>"; none (with a warning) when missing.
std::shared_ptr<qv::Sprite> TaskIcon(int task_type);
/// The sprite at `paths[kind]`; none for a kind outside the list.
std::shared_ptr<qv::Sprite> RewardIcon(const std::vector<std::string>& paths, int kind);

/// The card text: every "%s" of the table text replaced by the required count.
std::string TaskText(const std::string& intro, int required);
/// "current/required".
std::string ProgressText(int current, int required);
/// "x <amount>".
std::string RewardText(int amount);

void SetText(const qv::Handle<qv::Text>& label, const std::string& text);
void SetSprite(const qv::Handle<qv::Image>& image, std::shared_ptr<qv::Sprite> sprite);
void PlaySound(const char* name);

/// The item shop's guide is running (state 1): the menus stay shut meanwhile.
bool ShopGuideRunning();
/// The run has ended (the finale, or the body lost) and the result screen is coming or up; false
/// in the city. The task list opened then would stand over the result.
bool RunIsOver();
/// Opens `scene` on top of the game unless it is already loaded.
void OpenScreen(SceneID scene);

/// Adds / removes a listener on the bus; removing does nothing once the bus is gone.
void Listen(GameEvent e, const OnEvent& listener);
void StopListening(GameEvent e, const OnEvent& listener);

/// Asks for a rewarded ad; `reward` runs on the main thread if it is watched, and only while
/// `owner` still exists. Nothing happens without an ads manager.
void RequestReward(RewardType purpose, const qv::Component* owner, std::function<void()> reward);

}  // namespace task_screens
}  // namespace game
