#pragma once
// The character's visible body and the two numbers a run is about: Tall and Weight, changed only
// by expression texts ("+10", "*2", "-30"). The body grows, fattens, flashes, dies below zero (or
// at zero in both) and is revived; it also carries the held item.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/core/game_event.h"

namespace qv {
class CharacterController;
class GameObject;
class MeshRenderer;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
struct Material;
}  // namespace qv

namespace game {

class Animator;
class SplineController;

class Player : public qv::Component {
    QV_COMPONENT(Player)
public:
    qv::Handle<Animator> animator;
    qv::Handle<SplineController> splineController;
    /// Body meshes; blend shape 0 is girth.
    std::vector<qv::Handle<qv::SkinnedMeshRenderer>> skinnedMeshes;
    /// Detached and thrown on death.
    qv::Handle<qv::Rigidbody> head;
    /// Where the head goes back on revive.
    qv::Handle<qv::Transform> neck;
    qv::Handle<qv::GameObject> rightHand, leftHand, rightFoot, leftFoot, back;
    /// Found in the parent chain when created; fitted to the height.
    qv::Handle<qv::CharacterController> capsule;
    float Weight = 0.2f;
    float Tall = 0.2f;
    qv::Tween tallTween;
    qv::Tween weightTween;
    std::shared_ptr<qv::Material> savedMaterial;
    /// The running colour tween of each renderer, by instance id.
    std::map<uint64_t, qv::Tween> TweenDic;
    bool lose = false;
    bool isTransTall = false;
    bool isTransWeight = false;
    float transSpeed = 8;
    float minTransNum = 0;
    float maxTransWeightNum = 1;
    float maxTransTallNum = 8;
    std::vector<qv::Handle<qv::GameObject>> itemModels;
    std::string currentItemId;

    static constexpr float tweenTime = 0.45f;
    static constexpr float baseTall = 0.2f;
    static constexpr float baseWeight = 0.2f;
    /// The largest size, in hundredths (100,000). Up to it a float holds every whole hundredth
    /// exactly; upgrade levels and gates beyond it leave the size there.
    static constexpr int64_t kMaxSizeHundredths = 10'000'000;

    float Power() const { return (Weight + Tall) * 0.5f; }
    /// A size in the whole hundredths it is shown and reckoned in: gates, pads and upgrades
    /// move sizes in hundredths, and comparing or paying on these drops the float noise.
    static int64_t Hundredths(float size);
    /// The hundredths an expression text over a size gives, held within kMaxSizeHundredths;
    /// none (and the error logged as `what` + " expression failed") when it does not read.
    static std::optional<int64_t> SizeAfter(const std::string& text, const char* what);
    int64_t TallHundredths() const { return Hundredths(Tall); }
    int64_t WeightHundredths() const { return Hundredths(Weight); }
    /// Below zero in either size, or nothing left of the body (both at zero, which would run on
    /// to the boss and be paid nothing).
    bool Dead() const {
        return Weight < 0 || Tall < 0 || (TallHundredths() == 0 && WeightHundredths() == 0);
    }
    Animator* GetAnimator() const;
    qv::Rigidbody* Head() const;
    qv::SkinnedMeshRenderer* GetBone() const;

    /// Applies an expression to Tall ("(" + Tall x 100 + ")" + calculation). A malformed or
    /// failing expression is logged and changes nothing. Returns whether it applied.
    bool CalculateTall(const std::string& calculation, bool revive);
    /// The same on Weight (Weight x 100 + calculation, no parentheses).
    bool CalculateWeight(const std::string& calculation, bool revive);
    void UpdateToTall(float newTall);
    void UpdateToWeight(float newWeight);
    /// Animates the body to a value (does not store it).
    void UpdateTall(float newTall, bool revive);
    void UpdateWeight(float newWeight, bool revive);
    /// Starts the phase in which tall (or weight) swings until the player taps.
    void ShowTrans(bool transTall);
    void ShowItem(const std::string& itemId);
    /// The start-of-level size: upgrade levels, or the kept size of the idle-player tile.
    void InitPlayerLevel();
    /// Listener of OnRevive.
    void Revive(GameEvent e, qv::Component* sender, const EventParam& param);

    /// Blend shape weight of girth for a Weight value, and the spline parameter for a Tall.
    static float GirthOf(float weight) { return weight * 120 - 20; }
    static float SplineTallOf(float tall) { return tall * 1.2f - 0.2f; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RefitCollider();
    void SetGirth(float value);
    void ColorFlash(bool danger);
    void ImmediateDeathReaction();
    void CheckDie();
    void StopListeningRevive();
    qv::MeshRenderer* HeadRenderer() const;
    qv::Transform* Attachment(const qv::Handle<qv::GameObject>& point) const;
    bool listeningRevive_ = false;
};

}  // namespace game
