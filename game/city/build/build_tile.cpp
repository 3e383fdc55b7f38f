/*
 * Runs a building site that the player pays for by standing on it. Entering the trigger starts a
 * repeating payment; each one is taken from the player, saved in the profile at once and sent to
 * the ring as a flying pickup. `cacheGrade` holds what is saved but has not arrived, and the
 * display shows the saved grade less that amount. Arrivals lead to UpdateBuild, which redraws the
 * progress or, once the target is met, shows the building and starts the celebration and its
 * shower of rewards. Tiles paid by ads skip the repeating payment and gain one grade per rewarded
 * ad.
 */
#include "game/city/build/build_tile.h"
#include "game/core/object_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"
#include "engine/tween/tweens.h"
#include "game/ads/base_ads_manager.h"
#include "game/city/build/pickup_absorption.h"
#include "game/city/build/progress_ring.h"
#include "game/city/build_data.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/haptic.h"
#include "game/core/profile.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/tasks/task_manager.h"

namespace game {

// The strings given to Invoke, InvokeRepeating and CancelInvoke below repeat the Method names
// registered here, so a rename has to change both.
QV_REFLECT(BuildTile) {
    t.Field("build", &BuildTile::build)
        .Field("canvas", &BuildTile::canvas)
        .Field("RoundImg", &BuildTile::RoundImg)
        .Field("RoundText", &BuildTile::RoundText)
        .Field("unlockNum", &BuildTile::unlockNum)
        .Field("claimTran", &BuildTile::claimTran)
        .Field("signTran", &BuildTile::signTran)
        .Field("buildName", &BuildTile::buildName)
        .Field("pickupAbsorptionGem", &BuildTile::pickupAbsorptionGem)
        .Field("pickupAbsorptionShape", &BuildTile::pickupAbsorptionShape)
        .Field("col", &BuildTile::col)
        .Field("unlocked", &BuildTile::unlocked)
        .Field("isTriggerEnter", &BuildTile::isTriggerEnter)
        .Field("cacheGrade", &BuildTile::cacheGrade)
        .Field("consumeInterval", &BuildTile::consumeInterval)
        .Field("totalConsumeTime", &BuildTile::totalConsumeTime)
        .Field("minUnlockRewardNum", &BuildTile::minUnlockRewardNum)
        .Field("maxUnlockRewardNum", &BuildTile::maxUnlockRewardNum)
        .Field("minInCityRewardNum", &BuildTile::minInCityRewardNum)
        .Field("maxInCityRewardNum", &BuildTile::maxInCityRewardNum)
        .Field("spawnModelReward", &BuildTile::spawnModelReward)
        .Field("rewardGem", &BuildTile::rewardGem)
        .Field("rewardModel", &BuildTile::rewardModel)
        .Field("spawnDuration", &BuildTile::spawnDuration)
        .Method("ProcessConsume", &BuildTile::ProcessConsume)
        .Method("OnClaimButton", &BuildTile::OnClaimButton)
        .Method("_rvIdle", &BuildTile::_rvIdle)
        .Method("spawnInCityReward", &BuildTile::spawnInCityReward)
        .Method("spawnUnlockReward", &BuildTile::spawnUnlockReward)
        .Method("processSpawnReward", &BuildTile::processSpawnReward);
}

namespace {

void ScaleTo(const qv::Handle<qv::Transform>& t, const qv::Vec3& scale, float seconds) {
    if (qv::Transform* tr = t.Get()) qv::Tweens::Scale(tr, scale, seconds);
}

}  // namespace

// Loaded at the first question and kept; after a load that gave nothing, the next call tries
// again.
const BuildData* BuildTile::Table() const {
    if (!buildData) buildData = BuildData::Load();
    return buildData.get();
}

int32_t BuildTile::GetConsumeType() const {
    const BuildData* table = Table();
    return table ? table->ConsumeTypeOf(buildName) : BuildData::kNoType;
}

int32_t BuildTile::GetConsumeNum() const {
    const BuildData* table = Table();
    return table ? table->ConsumeNumOf(buildName) : BuildData::kNoTarget;
}

// A target of zero or less counts as complete, which also avoids the division by zero. In the
// default rounding mode halves go to the even number: 1 of 8 is 12.5 and gives 12.
int32_t BuildTile::ProgressPercent(int32_t grade, int32_t target) {
    if (target <= 0) return 100;
    return int32_t(std::nearbyint(double(grade) / double(target) * 100.0));
}

// UpdateBuild comes last because it switches `col` off for a finished building, so the collider
// must have been found. It gets false: a building completed in an earlier session appears without
// a celebration.
void BuildTile::Awake() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnSetInCity, OnEvent(this, &BuildTile::OnSetInCity));
        listening_ = true;
    }
    if (!col) col = GetComponent<qv::Collider>();
    if (qv::Transform* claim = claimTran.Get()) claim->SetLocalScale({0, 0, 0});
    // PopBuilding grows the building back to this scale, so it is read before a pop can change it.
    if (qv::GameObject* b = build.Get()) buildScale_ = b->transform()->localScale();
    UpdateBuild(false);
}

// Payments in the air are landed before the early return, so they are settled even when there is
// no listener to remove.
void BuildTile::OnDestroy() {
    LandPaymentsInFlight();
    if (!listening_ || EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnSetInCity, OnEvent(this, &BuildTile::OnSetInCity));
    listening_ = false;
}

void BuildTile::Update() {
    qv::Transform* claim = claimTran.Get();
    qv::Camera* camera = claim ? qv::Camera::main() : nullptr;
    if (!camera) return;
    // Always square to the screen, whichever way the camera looks.
    claim->SetRotation(qv::LookRotation(camera->transform()->forward(), qv::Vectors::Up));
}

// With 50 saved and 10 still flying this gives 40. Without a profile it gives 0.
int32_t BuildTile::ShownGrade() const {
    Profile* profile = Profile::Live();
    const int32_t saved = profile ? profile->GetBuildGrade(buildName) : 0;
    return std::max(0, saved - cacheGrade);
}

void BuildTile::UpdateBuild(bool unlockBuild) {
    const int32_t target = GetConsumeNum();
    // What has arrived: payments still flying to the ring are saved already but not shown.
    const int32_t grade = ShownGrade();
    if (target > grade) {
        unlocked = false;
        Show(build, false);
        Show(canvas, true);
        // An ad tile shows its panel but no percentage or count.
        if (GetConsumeType() == kAds) return;
        const int32_t percent = ProgressPercent(grade, target);
        if (qv::TextLabel3D* text = RoundText.Get()) text->text = std::to_string(percent) + "%";
        if (ProgressRing* ring = RoundImg.Get()) ring->fillAmount = float(percent) / 100.f;
        if (qv::TextLabel3D* num = unlockNum.Get())
            num->text = std::to_string(grade) + "/" + std::to_string(target);
        return;
    }
    // Read before the flag is set; it tells the completing arrival from later ones.
    const bool wasUnlocked = unlocked;
    unlocked = true;
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    Show(build, true);
    Show(canvas, false);
    // Only the arrival that completes the building celebrates; a late ad reward on a finished
    // building must not report the task or throw gems again.
    if (unlockBuild && !wasUnlocked) CelebrateCompletion();
}

void BuildTile::PopBuilding() {
    qv::GameObject* b = build.Get();
    if (!b) return;
    // The authored scale, not the current one: a pop still running would shrink the building.
    b->transform()->SetLocalScale({0, 0, 0});
    qv::Tweens::Scale(b->transform(), buildScale_, 0.3f);
}

// Settles the flying payments when the tile goes away. They are in the profile already, so just
// the completion may be left to report: with target 300, 300 saved and 20 flying, the shown grade
// goes from 280 to 300 and the tasks are told. A tile that was already shown complete has reported
// before and does not do so again.
void BuildTile::LandPaymentsInFlight() {
    if (cacheGrade <= 0) return;
    const int32_t target = GetConsumeNum();
    const bool wasComplete = ShownGrade() >= target;
    cacheGrade = 0;
    if (!wasComplete && ShownGrade() >= target) ReportCompletion();
}

void BuildTile::ReportCompletion() {
    CountTask(3, 1);
    GameManager* manager = GameManager::Live();
    // A game without its city group counts no buildings at all; that is not "all built".
    if (manager && manager->GetAllBuildCount() > 0 &&
        manager->GetAllUnluckBuildCount() >= manager->GetAllBuildCount())
        if (TaskManager* tasks = TaskManager::Live())
            for (int type : {3, 18, 21})
                tasks->SetTaskDisable(type);
}

// Stops the payments first, then pops the building and reports it; the gems follow 1.5 seconds
// later. The city's unlock is played when the next city is open and the current one is the city
// before it.
void BuildTile::CelebrateCompletion() {
    StopConsume();
    PopBuilding();
    RoadSfx("win", 1);
    ReportCompletion();
    Invoke("spawnUnlockReward", 1.5f);
    GameManager* manager = GameManager::Live();
    if (!manager) return;
    CityGroup* group = manager->GetCityGroup();
    // Without a city group -1 matches neither city below.
    const int idx = group ? group->curCityIdx : -1;
    if ((manager->CheckSecondCityIsUnlock() && idx == 0) ||
        (manager->CheckThirdCityIsUnlock() && idx == 1))
        if (City* city = manager->GetCurrentCity()) city->PlayCityUnlock();
}

// `isTriggerEnter` lets one entry through until the matching exit, so a second player collider
// does not restart the payments.
void BuildTile::OnTriggerEnter(qv::Collider* other) {
    if (isTriggerEnter || !IsPlayerCollider(other)) return;
    isTriggerEnter = true;
    // The panels are solid objects in the world, so their depth keeps scale 1 (a flat 0 would
    // leave them without a face to light).
    ScaleTo(claimTran, {1, 1, 1}, 0.3f);
    ScaleTo(signTran, {1.2f, 1.2f, 1}, 0.2f);
    Consume();
}

void BuildTile::OnTriggerExit(qv::Collider* other) {
    if (!isTriggerEnter || !IsPlayerCollider(other)) return;
    isTriggerEnter = false;
    ScaleTo(claimTran, {0, 0, 0}, 0.3f);
    ScaleTo(signTran, {1, 1, 1}, 0.2f);
    StopConsume();
}

// The pending call is cancelled first, so payments cannot run twice as fast after a second start.
// The first payment comes one interval after entering.
void BuildTile::Consume() {
    if (GetConsumeType() == kAds || unlocked) return;
    CancelInvoke("ProcessConsume");
    InvokeRepeating("ProcessConsume", consumeInterval, consumeInterval);
}

void BuildTile::StopConsume() {
    CancelInvoke("ProcessConsume");
}

// What the player can still pay, in the unit of the tile's type: coins, or hundredths of size. A
// tall of 135 and a weight of 90 hundredths leave 115 and 70, and the larger, 115, counts. A
// missing profile or player gives 0, which ends the payments.
int32_t BuildTile::GetRemain() const {
    switch (GetConsumeType()) {
        case kCoins: {
            Profile* profile = Profile::Live();
            return profile ? profile->Coins() : 0;
        }
        case kTall:
        case kWeight: {
            GameManager* manager = GameManager::Live();
            Player* player = manager ? manager->GetPlayer() : nullptr;
            if (!player) return 0;
            // The base size 0.2 is never paid away: only hundredths above it count.
            const int64_t tall = player->TallHundredths() - 20;
            const int64_t weight = player->WeightHundredths() - 20;
            return int32_t(std::clamp<int64_t>(std::max(tall, weight), 0, INT32_MAX));
        }
        default:
            return 1;
    }
}

// The largest single payment that spreads the whole target over `totalConsumeTime`, rounded up so
// the payments do not run over it. A target of 100 over 2 s at 0.1 s makes 20 steps of 5. Without
// a positive interval or time the whole target may go at once.
int32_t BuildTile::CalculateMaxAddGrade() const {
    const int32_t target = GetConsumeNum();
    const double steps = consumeInterval > 0 ? double(totalConsumeTime) / consumeInterval : 0;
    if (steps <= 0) return target;
    // The small allowance keeps 300 / 37.5 at 8 when the float interval is a hair off 0.16.
    return int32_t(std::ceil(double(target) / steps - 1e-4));
}

void BuildTile::ProcessConsume() {
    // The player pays only while not steering.
    if (qv::Input::GetPointer()) return;
    Profile* profile = Profile::Live();
    const int32_t target = GetConsumeNum();
    // The saved grade, not the shown one: payments still flying are included, so the tile does not
    // take more than it needs.
    const int32_t grade = profile ? profile->GetBuildGrade(buildName) : 0;
    const int32_t need = target - grade;
    const int32_t b = std::min(GetRemain(), need);
    // The smallest of what the player has, what is missing and the step size. With target 300,
    // grade 296, 50 coins and a step of 8, the last payment is 4.
    const int32_t q = std::min(b, CalculateMaxAddGrade());
    if (b <= 0 || q <= 0) {
        StopConsume();
        return;
    }
    const int32_t type = GetConsumeType();
    // Here `q` is in hundredths and is handed over as text with a minus sign, such as "-5".
    if (type == kTall || type == kWeight) {
        GameManager* manager = GameManager::Live();
        if (Player* player = manager ? manager->GetPlayer() : nullptr) {
            // The larger dimension pays; a tie pays from tall.
            if (player->TallHundredths() >= player->WeightHundredths())
                player->CalculateTall("-" + std::to_string(q), false);
            else
                player->CalculateWeight("-" + std::to_string(q), false);
        }
        CountTask(18, q);
    } else if (type == kCoins && profile) {
        profile->AddCoins(-q);
        CountTask(21, q);
    }
    Haptic::Emphasis(1, 1);
    CreatePickupAbsprption(q);
    // A payment without a pickup lands inside the call above and may have completed the building.
    if (unlocked) StopConsume();
}

// Saves one payment and sends its pickup to the ring. The profile and `cacheGrade` rise by the
// same amount, so the shown grade stays put until the pickup arrives; raising just the first would
// move the ring too early.
void BuildTile::CreatePickupAbsprption(int addGrade) {
    const auto& tpl = GetConsumeType() == kCoins ? pickupAbsorptionGem : pickupAbsorptionShape;
    GameManager* manager = GameManager::Live();
    PlayerController* pc = manager ? manager->GetPlayerController() : nullptr;
    Player* player = manager ? manager->GetPlayer() : nullptr;
    qv::Transform* from = pc ? pc->transform() : player ? player->transform() : nullptr;
    qv::GameObject* go =
        tpl && tpl->root && from ? qv::Instantiate(tpl->root.get(), from) : nullptr;
    PickupAbsorption* pickup = go ? go->GetComponent<PickupAbsorption>() : nullptr;
    // Saved with the payment, in the same frame: a game killed while the coins fly has them in
    // the building, not nowhere. The flight only shows them arriving.
    if (Profile* profile = Profile::Live()) profile->AddBuildGrade(buildName, addGrade);
    cacheGrade += addGrade;
    if (!pickup) {
        // Nothing to fly: the payment is already taken, so it lands at once rather than vanish.
        if (!tpl) qv::Log::Warning("build tile ", buildName, " has no payment pickup template");
        // `go` may be null, or a copy that lacks the PickupAbsorption component; AddBuildGrade
        // destroys the copy.
        AddBuildGrade(go, addGrade);
        return;
    }
    go->SetActive(false);
    qv::Transform* ring = RoundImg ? RoundImg->transform() : transform();
    pickup->SetPoint(from, ring);
    // The flight may outlast the tile, so the callback holds a handle instead of `this`. If the
    // tile is gone, OnDestroy has settled the amount and the pickup just has to be removed.
    qv::Handle<BuildTile> self(this);
    pickup->SetAddGradeEvent(
        [self](qv::GameObject* object, int32_t n) {
            if (BuildTile* tile = self.Get())
                tile->AddBuildGrade(object, n);
            else if (object)
                qv::Destroy(object);
        },
        addGrade);
}

void BuildTile::AddBuildGrade(qv::GameObject* pickup, int addGrade) {
    // Lowered before UpdateBuild, which works out the shown grade from it. The profile is left
    // alone, as the payment was saved when it was taken. The floor of 0 covers an arrival after
    // the amount was already settled.
    cacheGrade = std::max(0, cacheGrade - addGrade);
    RoadSfx("diamond", 1);
    UpdateBuild(true);
    if (pickup) qv::Destroy(pickup);
}

void BuildTile::OnClaimButton() {
    if (GetConsumeType() != kAds || unlocked) return;
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    // The tile may be destroyed while the ad is showing; the reward callback then does nothing.
    qv::Handle<BuildTile> self(this);
    ads->ShowRewardAds(RewardType::RV_Idle, [self] {
        if (BuildTile* tile = self.Get()) tile->Invoke("_rvIdle", 0.1f);
    });
}

void BuildTile::_rvIdle() {
    // Checked again, as the building may have been completed between the ad and this delayed call.
    // The grade added below does not go through `cacheGrade`, so it shows at once.
    if (unlocked) return;
    if (Profile* profile = Profile::Live()) profile->AddBuildGrade(buildName, 1);
    UpdateBuild(true);
}

void BuildTile::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    if (unlocked) spawnInCityReward();
}

// Spreads the rewards out, one every `spawnDuration` seconds: three at 0.1 come after 0, 0.1 and
// 0.2 seconds. An equal or reversed range gives exactly `minNum`.
void BuildTile::ScheduleShower(int32_t minNum, int32_t maxNum) {
    const int32_t n = maxNum > minNum ? qv::Random::Range(minNum, maxNum) : minNum;
    for (int32_t i = 0; i < n; ++i)
        Invoke("processSpawnReward", float(i) * spawnDuration);
}

void BuildTile::spawnInCityReward() {
    ScheduleShower(minInCityRewardNum, maxInCityRewardNum);
}

void BuildTile::spawnUnlockReward() {
    ScheduleShower(minUnlockRewardNum, maxUnlockRewardNum);
}

// The model needs a roll of 0, the tile's flag and a template; otherwise it is the gem, which may
// be null, so the caller checks.
std::shared_ptr<qv::Prefab> BuildTile::ChooseReward() const {
    const int roll = qv::Random::Range(0, 4);
    if (roll == 0 && spawnModelReward && rewardModel) return rewardModel;
    return rewardGem;
}

void BuildTile::processSpawnReward() {
    std::shared_ptr<qv::Prefab> tpl = ChooseReward();
    if (!tpl || !tpl->root) return;
    qv::GameObject* go = qv::Instantiate(tpl->root.get(), transform());
    const qv::Vec3 from = getRewardSpawnPos();
    // Set here for a reward without a BuildReward component, which stays at this spot; with one,
    // SetPoint moves it to the start of its flight.
    go->transform()->SetPosition(from);
    if (BuildReward* reward = go->GetComponent<BuildReward>())
        reward->SetPoint(from, getRewardTargetPos());
}

qv::Vec3 BuildTile::getRewardSpawnPos() const {
    return RoundImg ? RoundImg->transform()->position() : transform()->position();
}

qv::Vec3 BuildTile::getRewardTargetPos() const {
    const qv::Vec3 centre =
        unlockNum ? unlockNum->transform()->position() : transform()->position();
    // Up to 3 units to either side, but from 1 back to 3 forward along z, at the height of the
    // centre.
    return centre + qv::Vec3(qv::Random::Range(-3.f, 3.f), 0, qv::Random::Range(-1.f, 3.f));
}

}  // namespace game
