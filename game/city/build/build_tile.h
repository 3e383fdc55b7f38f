#pragma once
// The plot of one building. Until the building is complete it shows a progress ring and a
// count, and while the player stands on it without touching the screen it takes payment in small
// steps (coins, or the player's own body size) that fly to the ring; each arrival adds to the
// building's saved grade. When the grade reaches the target the building pops up, a shower of
// gems comes out and, if it finishes the city, the city's celebration starts. Ad tiles are paid
// one grade per rewarded ad through their claim button instead.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/city/build/build_reward.h"
#include "game/core/game_event.h"

namespace qv {
class Collider;
class GameObject;
class TextLabel3D;
class Transform;
struct Prefab;
}  // namespace qv

namespace game {

struct BuildData;
class ProgressRing;

class BuildTile : public qv::Component {
    QV_COMPONENT(BuildTile)
public:
    /// How a building is paid (the table's consumeType).
    static constexpr int32_t kCoins = 0;
    static constexpr int32_t kTall = 1;
    static constexpr int32_t kWeight = 2;
    static constexpr int32_t kAds = 3;

    /// The building model; shown only when complete.
    qv::Handle<qv::GameObject> build;
    /// The progress display; shown only while incomplete.
    qv::Handle<qv::GameObject> canvas;
    /// Progress ring; also where pickups fly to and rewards start from.
    qv::Handle<ProgressRing> RoundImg;
    /// Progress in percent.
    qv::Handle<qv::TextLabel3D> RoundText;
    /// Grade and target ("120/300"); also the centre of the reward landing area.
    qv::Handle<qv::TextLabel3D> unlockNum;
    /// Claim button panel that pops up while the player stands on the tile (may be unset).
    qv::Handle<qv::Transform> claimTran;
    /// Sign that grows while the player stands on the tile (may be unset).
    qv::Handle<qv::Transform> signTran;
    std::string buildName;
    std::shared_ptr<qv::Prefab> pickupAbsorptionGem;
    std::shared_ptr<qv::Prefab> pickupAbsorptionShape;
    /// The trigger area; the own collider.
    qv::Handle<qv::Collider> col;
    bool unlocked = false;
    bool isTriggerEnter = false;
    /// Grade paid (and saved) but still in flight to the ring.
    int32_t cacheGrade = 0;
    float consumeInterval = 0.16f;
    float totalConsumeTime = 6;
    int32_t minUnlockRewardNum = 20, maxUnlockRewardNum = 40;
    int32_t minInCityRewardNum = 5, maxInCityRewardNum = 15;
    bool spawnModelReward = false;
    std::shared_ptr<qv::Prefab> rewardGem;
    std::shared_ptr<qv::Prefab> rewardModel;
    float spawnDuration = 0.1f;

    /// The build table, loaded from "BuildData" on first need (tests may set it).
    static inline std::shared_ptr<BuildData> buildData;

    int32_t GetConsumeType() const;
    int32_t GetConsumeNum() const;
    /// What the player can pay now.
    int32_t GetRemain() const;
    /// The saved grade less what is still in flight: what the ring shows.
    int32_t ShownGrade() const;
    /// Refreshes the tile from the grade shown; `unlockBuild` when the grade has just grown.
    void UpdateBuild(bool unlockBuild);
    void Consume();
    void StopConsume();
    /// One payment step.
    void ProcessConsume();
    /// The step size: consumeNum / (totalConsumeTime / consumeInterval), rounded up.
    int32_t CalculateMaxAddGrade() const;
    void CreatePickupAbsprption(int addGrade);
    /// A payment pickup arrived.
    void AddBuildGrade(qv::GameObject* pickup, int addGrade);
    void OnClaimButton();
    void _rvIdle();
    void spawnInCityReward();
    void spawnUnlockReward();
    void processSpawnReward();
    qv::Vec3 getRewardSpawnPos() const;
    qv::Vec3 getRewardTargetPos() const;
    /// The reward template for one throw: sometimes rewardModel, usually rewardGem.
    std::shared_ptr<qv::Prefab> ChooseReward() const;
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);

    /// The percent shown for `grade` of `target`: rounded to nearest, halves to even.
    static int32_t ProgressPercent(int32_t grade, int32_t target);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(qv::Collider* other) override;
    void OnTriggerExit(qv::Collider* other) override;

private:
    void PopBuilding();
    void CelebrateCompletion();
    /// The task reports of a completed building.
    void ReportCompletion();
    /// Credits the payments still in flight to the building: they have left the wallet or the
    /// body, so leaving the city must not lose them.
    void LandPaymentsInFlight();
    void ScheduleShower(int32_t minNum, int32_t maxNum);
    const BuildData* Table() const;
    qv::Vec3 buildScale_{1, 1, 1};
    bool listening_ = false;
};

}  // namespace game
