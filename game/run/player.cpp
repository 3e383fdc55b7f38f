/*
 * Keeps Tall and Weight and makes the body follow them. A size is stored first, then a tween moves
 * the spline or the girth towards it, and when the tween completes CheckDie looks at the stored
 * sizes. Death throws the head, collapses the body and starts listening for OnRevive; Revive
 * undoes those steps and gives both sizes a small fresh value. In the swing phase Update writes
 * the sizes directly, without tweens, so the tap that ends it makes the death check itself.
 */
#include "game/run/player.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/prefab.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer_tweens.h"
#include "engine/tween/tweens.h"
#include "game/core/effect_manager.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/sound_manager.h"
#include "game/run/animator.h"
#include "game/run/expression_evaluator.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"
#include "game/run/spline_controller.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(Player) {
    t.Field("animator", &Player::animator)
        .Field("splineController", &Player::splineController)
        .Field("skinnedMeshes", &Player::skinnedMeshes)
        .Field("head", &Player::head)
        .Field("neck", &Player::neck)
        .Field("rightHand", &Player::rightHand)
        .Field("leftHand", &Player::leftHand)
        .Field("rightFoot", &Player::rightFoot)
        .Field("leftFoot", &Player::leftFoot)
        .Field("back", &Player::back)
        .Field("transSpeed", &Player::transSpeed)
        .Field("minTransNum", &Player::minTransNum)
        .Field("maxTransWeightNum", &Player::maxTransWeightNum)
        .Field("maxTransTallNum", &Player::maxTransTallNum);
}

namespace {
// Draws points in a cube until one falls inside the sphere. The sphere fills about 52% of the
// cube, so 16 misses in a row happen about 7 times in a million, and the centre is then used.
qv::Vec3 InsideUnitSphere() {
    for (int i = 0; i < 16; ++i) {
        qv::Vec3 p(qv::Random::Range(-1.f, 1.f), qv::Random::Range(-1.f, 1.f),
                   qv::Random::Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1) return p;
    }
    return {0, 0, 0};
}
}  // namespace

std::optional<int64_t> Player::SizeAfter(const std::string& text, const char* what) {
    std::string error;
    const std::optional<double> v = ExpressionEvaluator::Evaluate(text, &error);
    // A text that reads but gives infinity or NaN gets its own message here and is then refused
    // like a malformed one. The quoted text is cut to 80 characters.
    if (v && !std::isfinite(*v))
        error = "expression \"" + text.substr(0, 80) + "\" is out of range";
    if (!v || !std::isfinite(*v)) {
        qv::Log::Error(what, " expression failed: ", error);
        return std::nullopt;
    }
    // Rounded halves to even, as the expressions round; a growth past the largest size stops
    // there (and a fall as far below is death all the same).
    const double limit = double(kMaxSizeHundredths);
    // The clamp must come before the cast, since converting a double outside the int64 range is
    // undefined. 2.5 gives 2, 3.5 gives 4, and 30,000,000 gives 10,000,000.
    return int64_t(std::clamp(std::nearbyint(*v), -limit, limit));
}

int64_t Player::Hundredths(float size) {
    // llround has no defined result for NaN or infinity, so those count as zero. For finite sizes
    // the float noise goes: 0.2f times 100 is slightly over 20 and gives 20.
    if (!std::isfinite(size)) return 0;
    return std::llround(double(size) * 100);
}

void Player::Awake() {
    // A capsule that is already set is kept.
    if (!capsule) capsule = gameObject()->GetComponentInParent<qv::CharacterController>(true);
}

Animator* Player::GetAnimator() const {
    return animator.Get();
}

qv::Rigidbody* Player::Head() const {
    return head.Get();
}

qv::SkinnedMeshRenderer* Player::GetBone() const {
    // The first mesh can answer for the girth of the whole body because SetGirth writes the same
    // value to all of them.
    return skinnedMeshes.empty() ? nullptr : skinnedMeshes.front().Get();
}

qv::MeshRenderer* Player::HeadRenderer() const {
    qv::Rigidbody* h = head.Get();
    return h ? h->GetComponent<qv::MeshRenderer>() : nullptr;
}

bool Player::CalculateTall(const std::string& calculation, bool revive) {
    // An empty text is refused without a log entry.
    if (calculation.empty()) return false;
    // At Tall 0.2 the calculation "+10" makes "(20)+10", which gives 30 and so Tall 0.3. The
    // parentheses keep a negative size together as one operand.
    const std::string text =
        "(" + ExpressionEvaluator::FormatNumber(Tall * 100.f) + ")" + calculation;
    std::optional<int64_t> n = SizeAfter(text, "tall");
    if (!n) return false;
    const float old = Tall;
    // Tall must be stored before UpdateTall, whose death test reads the field and not the
    // argument. An unchanged size flashes green, since only a real fall counts as danger.
    Tall = float(*n) / 100.f;
    UpdateTall(Tall, revive);
    ColorFlash(Tall < old);
    return true;
}

bool Player::CalculateWeight(const std::string& calculation, bool revive) {
    if (calculation.empty()) return false;
    const std::string text = ExpressionEvaluator::FormatNumber(Weight * 100.f) + calculation;
    std::optional<int64_t> n = SizeAfter(text, "weight");
    if (!n) return false;
    const float old = Weight;
    Weight = float(*n) / 100.f;
    UpdateWeight(Weight, revive);
    ColorFlash(Weight < old);
    return true;
}

void Player::UpdateToTall(float newTall) {
    Tall = newTall;
    UpdateTall(Tall, false);
}

void Player::UpdateToWeight(float newWeight) {
    Weight = newWeight;
    UpdateWeight(Weight, false);
}

void Player::UpdateTall(float newTall, bool revive) {
    tallTween.Kill();
    SplineController* spline = splineController.Get();
    // Starting from the spline's present value lets a second change take over in mid-growth
    // without a jump. With no spline both ends are equal, but the tween still runs so that its
    // completion checks for death.
    const float from = spline ? spline->tall : SplineTallOf(newTall);
    // The callbacks hold a handle, not this, so a call after the player is gone finds null and
    // does nothing.
    qv::Handle<Player> self(this);
    tallTween = qv::Tweens::Value(from, SplineTallOf(newTall), tweenTime,
                                  [self](float v) {
                                      Player* p = self.Get();
                                      if (!p) return;
                                      if (SplineController* s = p->splineController.Get())
                                          s->SetTall(v);
                                      p->RefitCollider();
                                  })
                    .SetTarget(this)
                    .OnComplete([self] {
                        if (Player* p = self.Get()) {
                            p->RefitCollider();
                            p->CheckDie();
                        }
                    });
    // While reviving, one size is restored before the other. The other may still be below zero at
    // this point, and the fall would be triggered again.
    if (!revive) ImmediateDeathReaction();
}

void Player::UpdateWeight(float newWeight, bool revive) {
    qv::SkinnedMeshRenderer* first = GetBone();
    const float from = first ? first->GetBlendShapeWeight(0) : 0.f;
    weightTween.Kill();
    qv::Handle<Player> self(this);
    // The target is a blend shape weight: Weight 0.2 gives 0.2 * 120 - 20 = 4, and Weight 0 gives
    // -20.
    weightTween = qv::Tweens::Value(from, GirthOf(newWeight), tweenTime,
                                    [self](float v) {
                                        if (Player* p = self.Get()) p->SetGirth(v);
                                    })
                      .SetTarget(this)
                      .OnComplete([self] {
                          if (Player* p = self.Get()) p->CheckDie();
                      });
    if (!revive) ImmediateDeathReaction();
}

// The part of dying that does not wait for the tween: the stop flag and the fall animation come at
// once, while CheckDie takes the body apart when the size change has played out.
void Player::ImmediateDeathReaction() {
    if (!Dead()) return;
    FinishLineFlags::stop = true;
    if (Animator* a = animator.Get()) a->SetTrigger("fall");
}

void Player::SetGirth(float value) {
    for (auto& h : skinnedMeshes)
        if (qv::SkinnedMeshRenderer* r = h.Get()) r->SetBlendShapeWeight(0, value);
}

void Player::RefitCollider() {
    qv::CharacterController* c = capsule.Get();
    qv::Rigidbody* h = head.Get();
    if (!c || !h) return;
    // The head's height in the body's own space is the capsule's height. Its centre goes to half
    // of that, so the foot stays at the origin: height 1.8 puts the centre at 0.9.
    const float height = transform()->InverseTransformPoint(h->transform()->position()).y + 0.0014f;
    c->height = height;
    c->center.y = height / 2;
}

void Player::ColorFlash(bool danger) {
    // Without the saved material there is no colour to fade back to, so nothing is flashed.
    if (!savedMaterial) return;
    const qv::Color flash = danger ? qv::Color(1, 0, 0, 1) : qv::Color(0, 1, 0, 1);
    std::vector<qv::MeshRenderer*> renderers;
    for (auto& h : skinnedMeshes)
        if (qv::SkinnedMeshRenderer* r = h.Get()) renderers.push_back(r);
    if (qv::MeshRenderer* r = HeadRenderer()) renderers.push_back(r);
    for (qv::MeshRenderer* r : renderers) {
        r->SetColor(flash);
        // The previous fade of this renderer is stopped first, or two tweens would write its
        // colour together. A repeated flash starts again from the full flash colour.
        qv::Tween& slot = TweenDic[r->InstanceId()];
        slot.Kill();
        slot = qv::TweenRendererColor(r, savedMaterial->color, 0.3f).SetEase(qv::Ease::Linear);
    }
}

void Player::CheckDie() {
    if (!Dead()) return;
    // Both size tweens end here, so one death can arrive twice; the flag lets the first through
    // until Revive clears it.
    if (lose) return;  // already taken apart
    lose = true;
    if (auto* effects = EffectManager::Instance())
        effects->PlayEffect("PlayerDeadEffect", transform(), false, 0);

    PlayerController::CanSwipe = false;
    qv::Transform* parent = transform()->parent();
    // The PlayerController is looked for two levels above the body. If either level is absent, its
    // character is left as it is.
    qv::Transform* grand = parent ? parent->parent() : nullptr;
    if (PlayerController* pc = grand ? grand->GetComponent<PlayerController>() : nullptr)
        if (qv::CharacterController* c = pc->character.Get()) c->SetEnabled(false);

    if (qv::Rigidbody* h = head.Get()) {
        // The head leaves the hierarchy with its world pose kept, so it starts its flight from the
        // neck.
        h->transform()->SetParent(nullptr, true);
        auto* ball = h->GetComponent<qv::SphereCollider>();
        // The collider is added at the first death if the head has none; later deaths find it and
        // just enable it again.
        if (!ball) {
            ball = h->gameObject()->AddComponent<qv::SphereCollider>();
            ball->SetRadius(0.4f);
            ball->SetCenter({0, 0.4f, 0});
        }
        ball->SetEnabled(true);
        // The body must stop being kinematic before the push, because forces do not move a
        // kinematic body. Pushing at a random point near the head, not at its centre, also makes
        // it tumble.
        h->SetKinematic(false);
        const float r = float(qv::Random::Range(300, 650));
        h->AddForceAtPosition(h->transform()->forward() * r,
                              h->transform()->position() + InsideUnitSphere());
    }

    weightTween.Kill();
    qv::SkinnedMeshRenderer* first = GetBone();
    const float from = first ? first->GetBlendShapeWeight(0) : 0.f;
    qv::Handle<Player> self(this);
    // The girth shrinks to -30, below the -20 of zero Weight, and then the meshes are hidden. The
    // size tween was stopped above because both would write the girth.
    weightTween = qv::Tweens::Value(from, -30.f, tweenTime,
                                    [self](float v) {
                                        if (Player* p = self.Get()) p->SetGirth(v);
                                    })
                      .SetEase(qv::Ease::Linear)
                      .SetTarget(this)
                      .OnComplete([self] {
                          if (Player* p = self.Get())
                              for (auto& m : p->skinnedMeshes)
                                  if (qv::SkinnedMeshRenderer* r = m.Get())
                                      r->gameObject()->SetActive(false);
                      });

    // The flag keeps the listener from being added twice, and is set only when there was a bus to
    // add it to.
    if (EventManager* bus = EventManager::Live(); bus && !listeningRevive_) {
        bus->AddListener(GameEvent::OnRevive, OnEvent(this, &Player::Revive));
        listeningRevive_ = true;
    }
}

void Player::Revive(GameEvent, qv::Component*, const EventParam&) {
    if (auto* sound = SoundManager::Instance()) sound->PlaySFX("win-02", 1);
    if (qv::Rigidbody* h = head.Get()) {
        // Physics lets go of the head before it is put back, so that the pose set below holds.
        h->SetKinematic(true);
        if (auto* ball = h->GetComponent<qv::SphereCollider>()) ball->SetEnabled(false);
        if (qv::Transform* n = neck.Get()) h->transform()->SetParent(n, false);
        h->transform()->SetLocalPosition({0, 0, 0});
        h->transform()->SetLocalRotation(qv::Euler(0, -90, 0));
    }
    PlayerController::CanSwipe = true;
    lose = false;
    // The collapse tween must be stopped before the meshes are shown, or its completion would hide
    // them again.
    weightTween.Kill();
    for (auto& m : skinnedMeshes)
        if (qv::SkinnedMeshRenderer* r = m.Get()) r->gameObject()->SetActive(true);
    // Multiplying by zero drops the old size, so each becomes 20 hundredths, or 0.2. A size that
    // was still high comes down too: Tall 3 with Weight -0.1 gives 0.2 for both.
    CalculateTall("*0+20", true);
    CalculateWeight("*0+20", true);
    if (Animator* a = animator.Get()) a->SetTrigger("idle");
    StopListeningRevive();

    qv::Transform* parent = transform()->parent();
    qv::Transform* grand = parent ? parent->parent() : nullptr;
    if (PlayerController* pc = grand ? grand->GetComponent<PlayerController>() : nullptr) {
        if (qv::CharacterController* c = pc->character.Get()) c->SetEnabled(true);
        pc->ignoreUpdate = false;
    }
}

void Player::StopListeningRevive() {
    // Called from Revive, OnDisable and OnDestroy; after the first call the flag makes the others
    // do nothing.
    if (!listeningRevive_) return;
    listeningRevive_ = false;
    if (EventManager* bus = EventManager::Live())
        bus->RemoveEvent(GameEvent::OnRevive, OnEvent(this, &Player::Revive));
}

void Player::OnDisable() {
    StopListeningRevive();
}

void Player::OnDestroy() {
    StopListeningRevive();
    // The colour fades run on the renderers and are stored apart from the size tweens, so they are
    // stopped one by one.
    for (auto& [id, tween] : TweenDic)
        tween.Kill();
    tallTween.Kill();
    weightTween.Kill();
}

void Player::InitPlayerLevel() {
    GameManager* manager = GameManager::Live();
    if (manager && manager->inCity) return;
    if (!PlayerController::keepSize) {
        Profile* profile = Profile::Live();
        // Upgrade levels past the largest size add no more to it.
        constexpr int kTopLevel = int(kMaxSizeHundredths) - 20;
        const int tallLv = std::min(profile ? profile->Tall_lv() : 0, kTopLevel);
        const int weightLv = std::min(profile ? profile->Weight_lv() : 0, kTopLevel);
        // Both sizes are stored before either update, so the death test in UpdateTall sees the new
        // pair.
        Tall = 0.2f + float(tallLv) / 100.f;
        Weight = 0.2f + float(weightLv) / 100.f;
        UpdateTall(Tall, false);
        UpdateWeight(Weight, false);
        return;
    }
    // Zero means that no size was kept, so that size stays as it is. The kept values serve one
    // level start and are cleared below.
    if (PlayerController::keepTall != 0) {
        Tall = PlayerController::keepTall;
        UpdateTall(Tall, false);
    }
    if (PlayerController::keepWidth != 0) {
        Weight = PlayerController::keepWidth;
        UpdateWeight(Weight, false);
    }
    PlayerController::keepSize = false;
    PlayerController::keepTall = 0;
    PlayerController::keepWidth = 0;
}

void Player::ShowTrans(bool transTall) {
    // Exactly one flag is set; Update does the swinging from the next time it runs.
    isTransTall = transTall;
    isTransWeight = !transTall;
    if (EventManager* bus = EventManager::Live())
        bus->PostNotification(GameEvent::OnTransBegin, this);
}

void Player::Update() {
    // The body is held at its parent's origin, so any local movement it picked up is undone here.
    if (transform()->localPosition() != qv::Vec3(0, 0, 0)) transform()->SetLocalPosition({0, 0, 0});
    if (!isTransTall && !isTransWeight) return;

    if (qv::Input::GetPointerDown()) {
        PlayerLoader* loader = gameObject()->GetComponentInParent<PlayerLoader>(true);
        qv::Transform* lt = loader ? loader->transform()->parent() : nullptr;
        if (PlayerController* pc = lt ? lt->GetComponent<PlayerController>() : nullptr) {
            if (loader) loader->SetAnimTrigger(qv::Input::GetPointer() ? "run" : "idle");
            pc->ignoreUpdate = false;
        }
        // The flags are cleared before the event goes out, so listeners find the phase already
        // over.
        isTransTall = false;
        isTransWeight = false;
        if (EventManager* bus = EventManager::Live())
            bus->PostNotification(GameEvent::OnTransEnd, this);
        // Stopped at the bottom of the swing with nothing left in the other size.
        ImmediateDeathReaction();
        // No tween completion follows a swing, so the check is made here. Passing through zero in
        // mid-swing is harmless; only the size at the tap counts.
        CheckDie();
        return;
    }
    // The sine is moved from -1..1 to 0..1. At a sine of 0, t is 0.5, which with the default
    // limits means Tall 4 or Weight 0.5.
    float t = (qv::Sin(float(qv::Time::time()) * transSpeed) + 1) * 0.5f;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    if (isTransTall) {
        Tall = minTransNum + t * (maxTransTallNum - minTransNum);
        if (SplineController* s = splineController.Get()) s->SetTall(SplineTallOf(Tall));
        RefitCollider();
    } else {
        Weight = minTransNum + t * (maxTransWeightNum - minTransNum);
        SetGirth(GirthOf(Weight));
    }
}

qv::Transform* Player::Attachment(const qv::Handle<qv::GameObject>& point) const {
    qv::GameObject* g = point.Get();
    return g ? g->transform() : nullptr;
}

void Player::ShowItem(const std::string& itemId) {
    // The item already held is not rebuilt, except item10, whose particles take the saved
    // material's colour again each time it is shown.
    if (itemId == currentItemId && itemId != "item10") return;
    for (auto& h : itemModels)
        if (qv::GameObject* g = h.Get()) qv::Destroy(g);
    itemModels.clear();
    // The id is stored and the old models are destroyed before the lookup, so an id without a
    // model leaves the character holding nothing.
    currentItemId = itemId;

    auto prefab = ShopManager::GetItemModel(itemId);
    if (!prefab || !prefab->root) return;
    const int layer = gameObject()->layer();
    auto place = [&](qv::Transform* parent) -> qv::GameObject* {
        if (!parent) return nullptr;
        qv::GameObject* copy = qv::Instantiate(prefab->root.get(), parent);
        // The whole copy takes the body's layer. The visitor hands out const objects, so the const
        // is cast away to set it.
        copy->VisitTree(true, [layer](const qv::GameObject& g) {
            const_cast<qv::GameObject&>(g).SetLayer(layer);
            return true;
        });
        itemModels.push_back(copy);
        return copy;
    };
    qv::Transform* headT = head ? head->transform() : nullptr;

    if (itemId == "item11") {
        place(transform());
    } else if (itemId == "item4" || itemId == "item9" || itemId == "item1" || itemId == "item7") {
        place(Attachment(rightHand));
        // The left copy is turned half round about y relative to the right one.
        if (qv::GameObject* left = place(Attachment(leftHand)))
            left->transform()->SetLocalRotation(qv::Euler(0, 180, 0));
    } else if (itemId == "item5" || itemId == "item8" || itemId == "item3") {
        place(headT);
    } else if (itemId == "item10") {
        if (qv::GameObject* copy = place(headT))
            if (auto* particles = copy->GetComponentInChildren<qv::ParticleSystem>(true))
                if (savedMaterial) particles->startColor = savedMaterial->color;
    } else if (itemId == "item6") {
        const std::pair<const char*, qv::Transform*> spots[] = {
            {"Head", headT},
            {"LeftHand", Attachment(leftHand)},
            {"RightHand", Attachment(rightHand)},
            {"LeftFoot", Attachment(leftFoot)},
            {"RightFoot", Attachment(rightFoot)}};
        // The model has one child per body part. It is copied to all the attachment points that
        // exist, and each copy shows just the child named for its place: the copy on leftHand
        // keeps "LeftHand" and hides the rest.
        for (auto [keep, parent] : spots) {
            qv::GameObject* copy = place(parent);
            if (!copy) continue;
            for (auto& child : copy->children())
                child->SetActive(child->name == keep);
        }
    } else if (itemId == "item2") {
        place(Attachment(back));
    }
}

}  // namespace game
