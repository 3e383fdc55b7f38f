// Trigger notifications: once per overlap, on both objects, whatever ends the overlap.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "tests/engine/physics/physics_fixture.h"

namespace qv::testing {
namespace {

// Puts movers into trigger volumes and takes them out in various ways, then checks how many enters
// and exits the probes on both sides heard, and in which order. Build makes a gate and a runner,
// and MoveRunnerTo places the runner in the way its kind needs. New overlaps are found when the
// world steps, so a move is followed by Step before the counters are read, while disabling a
// collider ends its overlaps at once. The fixture keeps handles, not pointers, because gate,
// runner and probes may be destroyed during a test.
enum class Mover { KinematicBody, CharacterCapsule, StaticCapsule, DynamicBody };
// What happens to the overlap once the runner is inside. The two round trips, GateSolidAndBack and
// DisableAndReenableRunner, end it and let it begin again without the runner moving, so they
// expect a second enter.
enum class Action {
    Stay,
    Leave,
    DisableRunnerCollider,
    DestroyRunner,
    DeactivateRunner,
    DisableGate,
    GateBecomesSolid,
    GateSolidAndBack,
    DisableAndReenableRunner,
};

struct Case {
    const char* name;
    Mover mover;
    Action action;
    int gateEnters, gateExits;
    int runnerEnters, runnerExits;  // -1: the runner's probe is gone, not checked
};

class TriggerRules : public PhysicsTest {
protected:
    // A gate trigger at the origin and a runner capsule that starts in front of it.
    void Build(Mover mover) {
        gate = Box("gate", Vec3(0, 1, 0), Vec3(4, 2, 1), true);
        gateProbe = gate->gameObject()->AddComponent<TriggerProbe>();
        GameObject* go = Object("runner", Vec3(0, 1, -5));
        if (mover == Mover::CharacterCapsule) {
            auto* cc = go->AddComponent<CharacterController>();
            cc->radius = 0.4f;
            cc->height = 1.8f;
            runner = cc;
        } else {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.4f);
            cap->SetHeight(1.8f);
            runner = cap;
            // StaticCapsule matches neither line and stays a bare collider without a rigid body;
            // the rows for it expect no events from two static objects.
            if (mover == Mover::KinematicBody) Body(cap, true);
            // Without gravity the body stays at the gate's height for the whole row instead of
            // falling out of it.
            if (mover == Mover::DynamicBody) Body(cap, false)->SetUseGravity(false);
        }
        runnerProbe = go->AddComponent<TriggerProbe>();
        mover_ = mover;
    }
    // Move takes a displacement, so the character is given the difference from where it stands:
    // from z = -5 to 0 that is 5. The other kinds are placed outright, with x and y set to 0 and
    // 1.
    void MoveRunnerTo(float z) {
        Transform* t = runner->transform();
        if (mover_ == Mover::CharacterCapsule)
            static_cast<CharacterController*>(runner.Get())->Move(Vec3(0, 0, z - t->position().z));
        else
            t->SetPosition(Vec3(0, 1, z));
    }

    Handle<Collider> gate, runner;
    Handle<TriggerProbe> gateProbe, runnerProbe;
    Mover mover_ = Mover::KinematicBody;
};

TEST_F(TriggerRules, EachWayAnOverlapEndsGivesOneEnterAndOneExit) {
    // The numbers are gate enters, gate exits, runner enters, runner exits. A deactivated runner
    // expects 1, 1, 1, 0: its probe is on the object switched off and hears no exit, while the
    // gate's does. With only the collider disabled the probe is still active, so both sides hear
    // one.
    const Case cases[] = {
        {"kinematic body stays inside", Mover::KinematicBody, Action::Stay, 1, 0, 1, 0},
        {"character stays inside", Mover::CharacterCapsule, Action::Stay, 1, 0, 1, 0},
        {"dynamic body stays inside", Mover::DynamicBody, Action::Stay, 1, 0, 1, 0},
        {"kinematic body passes through", Mover::KinematicBody, Action::Leave, 1, 1, 1, 1},
        {"character passes through", Mover::CharacterCapsule, Action::Leave, 1, 1, 1, 1},
        {"runner collider disabled inside", Mover::KinematicBody, Action::DisableRunnerCollider, 1,
         1, 1, 1},
        {"character disabled inside", Mover::CharacterCapsule, Action::DisableRunnerCollider, 1, 1,
         1, 1},
        {"runner destroyed inside", Mover::KinematicBody, Action::DestroyRunner, 1, 1, -1, -1},
        {"runner deactivated inside", Mover::CharacterCapsule, Action::DeactivateRunner, 1, 1, 1,
         0},
        {"gate disabled inside", Mover::KinematicBody, Action::DisableGate, 1, 1, 1, 1},
        {"gate turns solid inside", Mover::CharacterCapsule, Action::GateBecomesSolid, 1, 1, 1, 1},
        {"gate solid and back", Mover::KinematicBody, Action::GateSolidAndBack, 2, 1, 2, 1},
        {"runner disabled and re-enabled", Mover::KinematicBody, Action::DisableAndReenableRunner,
         2, 1, 2, 1},
        {"static capsule never fires", Mover::StaticCapsule, Action::Stay, 0, 0, 0, 0},
        {"static capsule leaving never fires", Mover::StaticCapsule, Action::Leave, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = nullptr;
        world = std::make_unique<World>();
        Build(c.mover);
        Step();
        MoveRunnerTo(0);
        Step(3);
        switch (c.action) {
            case Action::Stay:
                break;
            case Action::Leave:
                MoveRunnerTo(5);
                break;
            case Action::DisableRunnerCollider:
                runner->SetEnabled(false);
                break;
            case Action::DestroyRunner:
                Destroy(runner->gameObject());
                break;
            case Action::DeactivateRunner:
                runner->gameObject()->SetActive(false);
                break;
            case Action::DisableGate:
                gate->SetEnabled(false);
                break;
            case Action::GateBecomesSolid:
                gate->SetTrigger(false);
                break;
            case Action::GateSolidAndBack:
                gate->SetTrigger(false);
                // The world steps with the gate solid before it turns back. The kinematic runner
                // is not pushed out by it, so the overlap is still there to begin anew.
                Step(2);
                gate->SetTrigger(true);
                break;
            case Action::DisableAndReenableRunner:
                runner->SetEnabled(false);
                Step(2);
                runner->SetEnabled(true);
                break;
        }
        // Also carries out a Destroy, which is queued until the end of a frame.
        Step(4);
        EXPECT_EQ(gateProbe->enters, c.gateEnters);
        EXPECT_EQ(gateProbe->exits, c.gateExits);
        if (c.runnerEnters >= 0) {
            ASSERT_TRUE(runnerProbe);
            EXPECT_EQ(runnerProbe->enters, c.runnerEnters);
            EXPECT_EQ(runnerProbe->exits, c.runnerExits);
        }
    }
}

TEST_F(TriggerRules, EnterAndExitFollowTheRealShapesNotTheirBoxes) {
    // The gate's near face is at z = -0.5 and the capsule's radius is 0.4.
    Build(Mover::KinematicBody);
    Step();
    // The capsule's front is at -0.95 + 0.4 = -0.55, short of the face at -0.5; at -0.85 it
    // reaches -0.45 and counts. On the far side 0.95 - 0.4 = 0.55 is clear of 0.5.
    MoveRunnerTo(-0.95f);  // 0.05 short of touching
    Step();
    EXPECT_EQ(gateProbe->enters, 0);
    MoveRunnerTo(-0.85f);  // 0.05 inside
    Step();
    EXPECT_EQ(gateProbe->enters, 1);
    EXPECT_EQ(gateProbe->lastOther, runner.Get());
    EXPECT_EQ(runnerProbe->lastOther, gate.Get());
    MoveRunnerTo(0.95f);  // 0.05 past the far face
    Step();
    EXPECT_EQ(gateProbe->exits, 1);
}

TEST_F(TriggerRules, AHandlerDestroyingItsOwnObjectStillEndsTheOverlap) {
    Build(Mover::CharacterCapsule);
    // The gate asks for its own destruction while the enter is being told. Its probe goes with it,
    // so only the runner's counts can be read afterwards.
    gateProbe->onEnter = [](TriggerProbe& self, Collider*) { Destroy(self.gameObject()); };
    Step();
    MoveRunnerTo(0);
    Step(3);
    EXPECT_FALSE(gate);
    EXPECT_EQ(runnerProbe->enters, 1);
    EXPECT_EQ(runnerProbe->exits, 1);
}

TEST_F(TriggerRules, AHandlerDisablingTheOtherColliderGetsEnterThenExit) {
    Build(Mover::KinematicBody);
    // The overlap ends inside its own enter call. Both probes must still get one enter and one
    // exit, whichever of them is told first.
    gateProbe->onEnter = [](TriggerProbe&, Collider* other) { other->SetEnabled(false); };
    Step();
    MoveRunnerTo(0);
    Step(3);
    EXPECT_EQ(gateProbe->enters, 1);
    EXPECT_EQ(gateProbe->exits, 1);
    EXPECT_EQ(runnerProbe->enters, 1);
    EXPECT_EQ(runnerProbe->exits, 1);
}

TEST_F(TriggerRules, IgnoredLayersDoNotTrigger) {
    Build(Mover::CharacterCapsule);
    runner->gameObject()->SetLayer(8);
    Physics::IgnoreLayerCollision(0, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    Step();
    MoveRunnerTo(0);
    Step(2);
    EXPECT_EQ(gateProbe->enters, 0);
    Physics::IgnoreLayerCollision(0, 8, false);
    Step(2);
    EXPECT_EQ(gateProbe->enters, 1);
}

// A wall: a static trigger around the kinematic bricks it is built of. Bricks at rest sleep, so
// the pairs cost nothing, yet every overlap stands until a brick really moves.
TEST_F(TriggerRules, RestingKinematicBricksSleepInsideTheirTriggerUntilMoved) {
    gate = Box("wall", Vec3(0, 1, 0), Vec3(6, 2, 1), true);
    gateProbe = gate->gameObject()->AddComponent<TriggerProbe>();
    Rigidbody* bricks[3];
    for (int i = 0; i < 3; ++i)
        bricks[i] = Body(Box("brick", Vec3(float(i - 1) * 2, 1, 0), Vec3(1.5f, 1, 0.5f)), true);
    Step(3);
    EXPECT_EQ(gateProbe->enters, 3);
    for (Rigidbody* b : bricks)
        EXPECT_TRUE(b->IsSleeping());
    // Sleeping must not be taken for leaving: after 60 steps at rest the counts are unchanged.
    Step(60);
    EXPECT_EQ(gateProbe->enters, 3);
    EXPECT_EQ(gateProbe->exits, 0);

    bricks[0]->transform()->SetPosition(Vec3(-2, 1, 5));  // game code moves it out
    Step();
    EXPECT_FALSE(bricks[0]->IsSleeping());
    EXPECT_TRUE(bricks[1]->IsSleeping());
    EXPECT_EQ(gateProbe->exits, 1);
    Step(5);
    bricks[0]->MovePosition(Vec3(-2, 1, 0));  // and back in by a kinematic move
    Step(2);
    EXPECT_EQ(gateProbe->enters, 4);
    EXPECT_EQ(gateProbe->exits, 1);
    EXPECT_EQ(bricks[0]->position(), Vec3(-2, 1, 0));
}

TEST_F(TriggerRules, ARestingBodyEntersOnceItsLayersMayMeet) {
    Build(Mover::KinematicBody);
    runner->gameObject()->SetLayer(8);
    Physics::IgnoreLayerCollision(0, 8);
    Step();
    MoveRunnerTo(0);
    Step(5);
    EXPECT_EQ(gateProbe->enters, 0);
    // The runner has rested for five steps and does not move again, so the lifted layer rule alone
    // has to bring the pair up.
    Physics::IgnoreLayerCollision(0, 8, false);
    Step(2);
    EXPECT_EQ(gateProbe->enters, 1);
}

TEST_F(TriggerRules, AFallingBodyEntersAStaticTrigger) {
    gate = Box("pool", Vec3(0, 0, 0), Vec3(4, 1, 4), true);
    gateProbe = gate->gameObject()->AddComponent<TriggerProbe>();
    auto* gem = Sphere("gem", Vec3(0, 2, 0), 0.25f);
    Body(gem);
    // Stops at the first enter, so the height is read just as it happens. The pool's top is at 0.5
    // and the gem's radius is 0.25, so the shapes meet once its centre is below 0.75; the fall of
    // 1.25 takes about 25 steps, well under 60.
    for (int i = 0; i < 60 && gateProbe->enters == 0; ++i)
        Step();
    EXPECT_EQ(gateProbe->enters, 1);
    EXPECT_LT(gem->transform()->position().y, 0.75f);
}

TEST_F(TriggerRules, NothingFiresWhileTimeStandsStill) {
    Build(Mover::KinematicBody);
    Step();
    MoveRunnerTo(0);
    // The runner is already placed inside, but with time stopped the overlap is not told until the
    // first step after time runs again.
    Time::SetTimeScale(0);
    Step(5);
    EXPECT_EQ(gateProbe->enters, 0);
    Time::SetTimeScale(1);
    Step();
    EXPECT_EQ(gateProbe->enters, 1);
}

TEST_F(TriggerRules, TearingTheWorldDownWhileOverlappingIsQuiet) {
    Build(Mover::KinematicBody);
    Step();
    MoveRunnerTo(0);
    Step(2);
    world->Quit();
    world = nullptr;  // objects are destroyed after the physics system shut down
    SUCCEED();
}

// Two overlapping triggers and three movers, one of them a body of two spheres. Whatever
// begins or ends at one step is told pair by pair in the order of the colliders' ids, and a pair
// at rest stays entered however long it rests.
TEST_F(TriggerRules, ManyOverlapsBeginAndEndPairByPairInTheOrderOfTheirColliders) {
    std::vector<std::string> log;
    std::vector<Collider*> triggers = {Box("T1", Vec3(0, 1, 0), Vec3(4, 2, 2), true),
                                       Box("T2", Vec3(0, 1, 0.5f), Vec3(4, 2, 2), true)};
    for (Collider* t : triggers) {
        auto* probe = t->gameObject()->AddComponent<TriggerProbe>();
        probe->onEnter = [&log](TriggerProbe& p, Collider* o) {
            log.push_back(p.name() + "+" + o->name());
        };
        probe->onExit = [&log](TriggerProbe& p, Collider* o) {
            log.push_back(p.name() + "-" + o->name());
        };
    }
    auto* m1 = Sphere("M1", Vec3(-1.2f, 1, -5), 0.3f);
    auto* m2 = Sphere("M2", Vec3(1.2f, 1, -5), 0.3f);
    Body(m1, true);
    Body(m2, true);
    GameObject* m3 = Object("M3", Vec3(0, 1, -5));
    m3->AddComponent<Rigidbody>()->SetKinematic(true);
    SphereCollider* parts[2];
    for (int i = 0; i < 2; ++i) {
        parts[i] = Sphere(i ? "M3b" : "M3a", Vec3(i ? 0.3f : -0.3f, 1, -5), 0.2f);
        parts[i]->transform()->SetParent(m3->transform());
    }
    // The events a set of trigger pairs gives, in the order the world must tell them.
    auto told = [&](std::vector<std::pair<Collider*, Collider*>> pairs, char sign) {
        // Sorts by the smaller id of a pair, then the larger, whichever side is the trigger. Pairs
        // with ids (7, 3) and (4, 5) get the keys (3, 7) and (4, 5), so the first is told first.
        std::sort(pairs.begin(), pairs.end(), [](auto& x, auto& y) {
            auto key = [](auto& p) {
                uint64_t x = p.first->InstanceId(), y = p.second->InstanceId();
                return std::make_pair(std::min(x, y), std::max(x, y));
            };
            return key(x) < key(y);
        });
        std::vector<std::string> out;
        for (auto& [t, m] : pairs)
            out.push_back(t->name() + sign + m->name());
        return out;
    };
    Collider *t1 = triggers[0], *t2 = triggers[1], *a = parts[0], *b = parts[1];
    // Moves the whole body by its transform, so moving one part of M3 takes the other along.
    auto moveTo = [](Collider* c, float z) {
        Vec3 p = c->attachedRigidbody()->transform()->position();
        c->attachedRigidbody()->transform()->SetPosition(Vec3(p.x, p.y, z));
    };
    Step();
    ASSERT_TRUE(log.empty());

    for (Collider* c : {(Collider*)m1, (Collider*)m2, a})
        moveTo(c, 0);
    Step();
    EXPECT_EQ(
        log,
        told({{t1, m1}, {t1, m2}, {t1, a}, {t1, b}, {t2, m1}, {t2, m2}, {t2, a}, {t2, b}}, '+'));
    log.clear();
    Step(40);
    EXPECT_TRUE(log.empty()) << "resting pairs stand";

    moveTo(m1, 5);      // out of both
    // At z = -0.9 and radius 0.3 the sphere reaches from -1.2 to -0.6, which still cuts T1 (from
    // -1) but not T2 (from -0.5).
    moveTo(m2, -0.9f);  // out of T2 only
    Step();
    EXPECT_EQ(log, told({{t1, m1}, {t2, m1}, {t2, m2}}, '-'));
    log.clear();

    t2->transform()->SetPosition(Vec3(20, 1, 0.5f));  // the trigger moves away
    moveTo(m1, 0);                                    // as the other comes back
    Step();
    EXPECT_EQ(log, [&] {
        // Enters and exits of one step share a single order by id, so the list is sorted first and
        // the signs are filled in after. Index 2 is the sign because the trigger names have two
        // characters.
        auto all = told({{t1, m1}, {t2, a}, {t2, b}}, '?');
        for (auto& e : all)
            e[2] = e.substr(0, 2) == "T1" ? '+' : '-';
        return all;
    }());
    log.clear();
    t2->transform()->SetPosition(Vec3(0, 1, 0.5f));  // and back
    // M1 has come back to z = 0 in the meantime and is now in reach of T2; M2 at -0.9 is not.
    Step(3);
    EXPECT_EQ(log, told({{t2, m1}, {t2, a}, {t2, b}}, '+'));
    log.clear();

    b->SetEnabled(false);  // one part of a body inside both: its overlaps end at once
    // No step in between: the exits come from the disabling itself, while the enters below need a
    // step.
    EXPECT_EQ(log, told({{t1, b}, {t2, b}}, '-'));
    log.clear();
    Step(3);
    EXPECT_TRUE(log.empty()) << "the other part stays inside";
    b->SetEnabled(true);
    Step();
    EXPECT_EQ(log, told({{t1, b}, {t2, b}}, '+'));
    log.clear();

    Destroy(m3);  // destroyed inside: every overlap of its parts ends, once
    Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"T1-M3a", "T1-M3b", "T2-M3a", "T2-M3b"}));
    log.clear();
    Step(3);
    EXPECT_TRUE(log.empty());
    moveTo(m2, 5);
    Step();
    // M2 had stayed in T1 alone since its move to -0.9, so one exit is left.
    EXPECT_EQ(log, told({{t1, m2}}, '-'));
}

}  // namespace
}  // namespace qv::testing
