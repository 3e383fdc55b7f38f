#include "game/bot/chaos_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/app/launch_options.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/bot/screen_probe.h"
#include "game/city/build/build_tile.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/level/gameplay.h"
#include "game/level/group_element.h"
#include "game/level/road.h"
#include "game/run/finish/finish_line.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/pickups/gem.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/shop/screen/shop_button.h"
#include "game/shop/screen/shop_scene.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(ChaosPlayer) {
    t.Field("holdOnly", &ChaosPlayer::holdOnly)
        .Field("runs", &ChaosPlayer::runs)
        .Field("stuckSeconds", &ChaosPlayer::stuckSeconds)
        .Field("quitAtEnd", &ChaosPlayer::quitAtEnd);
}

namespace {

// Exit status of a run that met a dead end.
constexpr int kFaultExitCode = 4;
// A run may take this many times the road's length at full speed (lifts stand still), plus the
// finale.
constexpr float kRunLengthFactor = 3;
constexpr float kRunFinaleSeconds = 30;
constexpr float kRunSettleSeconds = 0.25f;
// Words in the names of controls that leave a screen or move the game on.
constexpr const char* kLeaveWords[] = {"Close", "Quit",    "Next",   "Start",      "Ok",
                                       "Back",  "Decline", "Replay", "RateButton", "Star2"};
// The debug overlay's level buttons are the developer's, not a player's.
constexpr const char* kDeveloperPanel = "GameDebug";

PlayerController* Controller() {
    return GameManager::Live()->GetPlayerController();
}

bool InCity() {
    return !GameManager::ShuttingDown() && GameManager::Instance()->IsInCity();
}

bool StartShown() {
    qv::GameObject* start = qv::GameObject::Find("StartButton");
    return start && start->activeInHierarchy();
}

int SavedLevel(bool& readable) {
    const std::string text = qv::Prefs::GetString("user.dat", "");
    readable = true;
    if (text.empty()) return 0;  // nothing written yet
    try {
        const auto record = nlohmann::json::parse(text);
        return record.at("level").get<int>();
    } catch (const std::exception&) {
        readable = false;
        return 0;
    }
}

// The screen on top, if one covers the game scene: only its controls can be reached. A
// full-screen ad covers everything (its card lives with the persistent objects).
const qv::Scene* TopScreen() {
    if (qv::GameObject* shade = qv::GameObject::Find("DemoAdOverlay/Shade");
        shade && shade->activeInHierarchy())
        return shade->scene();
    // Highest drawn first: the task screen opens over the shop and the result (a tap in the
    // finale opens it before the result comes up under it).
    for (SceneID id : {SceneID::Daily, SceneID::Shop, SceneID::Result})
        if (const qv::Scene* s = qv::SceneManager::GetSceneByName(SceneName(id));
            s && s->isLoaded())
            return s;
    return nullptr;
}

// Where a shown guide hand points: just below its fingertip (the hands point down).
bool GuideHandTip(qv::Vec2& tip) {
    std::vector<qv::GameObject*> hands;
    if (auto* screen = qv::FindObjectOfType<ShopScene>())
        hands = {screen->guideImg1.Get(), screen->guideImg2.Get()};
    else if (auto* button = qv::FindObjectOfType<ShopButton>())
        hands = {button->GuideImg.Get()};
    for (qv::GameObject* hand : hands) {
        if (!hand || !hand->activeInHierarchy()) continue;
        auto* rect = hand->GetComponent<qv::RectTransform>();
        if (!rect) continue;
        const qv::Rect r = rect->ScreenRect();
        tip = {r.x + r.width * 0.5f, r.y - 4};
        return true;
    }
    return false;
}

// One of the city's shown building plots and upgrade tiles, or none.
BuildTile* RandomTileOf(std::mt19937_64& rng) {
    std::vector<BuildTile*> shown;
    for (BuildTile* tile : qv::FindObjectsOfType<BuildTile>())
        if (tile->gameObject()->activeInHierarchy()) shown.push_back(tile);
    if (shown.empty()) return nullptr;
    return shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(rng)];
}

bool LeavesTheScreen(const std::string& name) {
    for (const char* word : kLeaveWords)
        if (name.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string ChaosPlayer::ScreenName() {
    if (SceneShown(SceneID::Result)) return "result";
    if (SceneShown(SceneID::Shop)) return "shop";
    if (SceneShown(SceneID::Daily)) return "tasks";
    if (InCity()) return "city";
    if (StartShown()) return "start";
    if (PlayerController* pc = Controller(); pc && pc->enabled()) return "run";
    return "loading";
}

void ChaosPlayer::Awake() {
    qv::DontDestroyOnLoad(gameObject());
}

void ChaosPlayer::Start() {
    rng_.seed(seed);
    pointer_ = FingerHome();
    startLevel = highestLevel = Profile::Instance()->Level();
}

BuildTile* ChaosPlayer::RandomTile() {
    return RandomTileOf(rng_);
}

float ChaosPlayer::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

bool ChaosPlayer::Chance(float p) {
    return Uniform(0, 1) < p;
}

void ChaosPlayer::Feed(bool held) {
    held_ = held;
    qv::Input::FeedPointer(held, pointer_);
}

std::string ChaosPlayer::Signature() const {
    std::string s;
    for (qv::Scene* scene : qv::SceneManager::loadedScenes())
        s += scene->name() + (scene->isLoaded() ? "+" : "-");
    s += InCity() ? " city" : " road";
    s += " level " + std::to_string(Profile::Instance()->Level());
    s += StartShown() ? " start" : "";
    if (PlayerController* pc = Controller(); pc && pc->enabled()) s += " running";
    if (ShopManager* shop = ShopManager::Live())
        s += " guide " + std::to_string(shop->ItemShopGuideState());
    return s;
}

void ChaosPlayer::Update() {
    if (done) return;
    const float dt = qv::Time::unscaledDeltaTime();
    seconds_ += dt;
    highestLevel = std::max(highestLevel, Profile::Instance()->Level());
    if (releaseNext_) {
        releaseNext_ = false;
        Feed(false);
        return;
    }

    PlayerController* pc = Controller();
    const bool running =
        Gameplay::Instance && !InCity() && pc && pc->enabled() && !SceneShown(SceneID::Result);
    // (A frame or two of a switched-on controller between screens is no run.)
    runningFor_ = running ? runningFor_ + dt : 0;
    if (running && !inRun_ && runningFor_ < kRunSettleSeconds) return;
    if (running) {
        if (!inRun_) {
            inRun_ = true;
            runSeconds_ = 0;
            runLevel_ = Profile::Instance()->Level();
            const Road* road = GameManager::Instance()->GetLevelRoad().Get();
            const float length = road ? road->Length : 300.f;
            runLimit_ = kRunLengthFactor * length / std::max(1.f, pc->Speed()) + kRunFinaleSeconds;
            gestureLeft_ = 0;
        }
        runSeconds_ += dt;
        runEndZ_ = pc->Position().z;
        unchangedFor_ = 0;
        if (runSeconds_ > runLimit_) {
            char what[96];
            std::snprintf(what, sizeof what, "the run neither won nor lost in %.0f s",
                          double(runLimit_));
            Fail(what);
            return;
        }
        PlayRun(dt);
        return;
    }
    if (inRun_) {
        // A win is paid at the end of the finale, as the result screen opens: the run's line
        // waits for it (the stuck detector takes over if it never comes).
        if (FinishLine::Finished && !SceneShown(SceneID::Result) &&
            (finaleFor_ += dt) <= stuckSeconds)
            return;
        finaleFor_ = 0;
        RunEnded();
    }
    // Done once the last run's result, the city and the way back are behind the player.
    if (runsPlayed >= runs && StartShown() && !SceneShown(SceneID::Result) &&
        !SceneShown(SceneID::Shop) && !SceneShown(SceneID::Daily)) {
        Finish();
        return;
    }

    // The stuck detector: off the road, something must change now and then.
    const std::string now = Signature();
    if (now != signature_) {
        signature_ = now;
        unchangedFor_ = 0;
    } else if ((unchangedFor_ += walkLeft_ > 0 ? 0 : dt) > stuckSeconds) {
        // (A walk across the city changes nothing on the screen: its time is not counted.)
        char what[96];
        std::snprintf(what, sizeof what, "nothing leads on from this screen for %.0f s",
                      double(stuckSeconds));
        Fail(what);
        return;
    }
    ActOnScreen(dt);
}

void ChaosPlayer::PlayRun(float dt) {
    if (holdOnly) {
        // A transformation swings until a fresh press: the finger comes up for a frame and goes
        // down again, as anyone holding on would do to go on.
        const Player* body = Controller() ? Controller()->GetPlayer() : nullptr;
        if (held_ && body && (body->isTransTall || body->isTransWeight)) {
            Feed(false);
            return;
        }
        if (!held_) {
            pointer_ = FingerHome();
            Feed(true);
        }
        return;
    }
    gestureLeft_ -= dt;
    if (gestureLeft_ <= 0) {
        const float pick = Uniform(0, 1);
        if (pick < 0.45f) {
            gesture_ = 2;  // a wide, fast swipe one way or the other
            gestureLeft_ = Uniform(0.1f, 0.6f);
            swipeSpeed_ = (Chance(0.5f) ? -1.f : 1.f) * Uniform(200, 600) / gestureLeft_;
        } else if (pick < 0.8f) {
            gesture_ = 0;
            gestureLeft_ = Uniform(0.3f, 2.f);
        } else {
            gesture_ = 1;
            gestureLeft_ = Uniform(0.1f, 0.8f);
        }
    }
    if (gesture_ == 1) {
        if (held_) Feed(false);
        return;
    }
    if (!held_) {
        // The finger goes down somewhere near the middle of the screen.
        pointer_ = {Uniform(0.3f, 0.7f) * float(qv::Screen::width()),
                    Uniform(0.2f, 0.5f) * float(qv::Screen::height())};
        Feed(true);
        return;
    }
    if (gesture_ == 2) {
        const float next = pointer_.x + swipeSpeed_ * dt;
        if (next < 5 || next > float(qv::Screen::width()) - 5) {
            Feed(false);  // off the glass: the finger comes up
            gestureLeft_ = 0;
            return;
        }
        pointer_.x = next;
    }
    Feed(true);
}

void ChaosPlayer::RunEnded() {
    inRun_ = false;
    if (held_) Feed(false);
    ++runsPlayed;
    if (FinishLine::Finished) ++wins;
    const int missedBefore = gateRowsMissed;
    CountGateRows();
    // What the run paid and how it ended, for the content checker's holding-player rules.
    const PlayerController* pc = Controller();
    const bool fell = pc && pc->fellOff;
    fallsOff += fell ? 1 : 0;
    std::printf(
        "chaos: seed %llu level %d run %d %s after %.1f s power %.2f coins %d "
        "gate rows missed %d%s\n",
        static_cast<unsigned long long>(seed), runLevel_, runsPlayed,
        FinishLine::Finished ? "won" : "lost", double(runSeconds_),
        FinishLine::Finished ? double(Gem::Boss / 100.f) : 0.0, Gem::Earned,
        gateRowsMissed - missedBefore, fell ? " fell off the road" : "");
    std::fflush(stdout);
}

void ChaosPlayer::CountGateRows() {
    Road* road = GameManager::Instance()->GetLevelRoad().Get();
    if (!road) return;
    road->gameObject()->VisitTree(true, [&](const qv::GameObject& g) {
        if (!g.GetComponent<GroupElement>() || g.transform()->position().z > runEndZ_ - 1)
            return true;
        int gates = 0, taken = 0;
        for (int i = 0; i < g.transform()->childCount(); ++i) {
            const qv::GameObject* child = g.transform()->GetChild(i)->gameObject();
            if (!child->GetComponent<ExpressionGate>()) continue;
            ++gates;
            taken += child->activeSelf() ? 0 : 1;
        }
        if (gates >= 2) {
            ++gateRowsPassed;
            if (taken == 0) ++gateRowsMissed;
        }
        return true;
    });
}

std::string ChaosPlayer::VisibleControls() const {
    std::string names;
    for (qv::Button* b : qv::FindObjectsOfType<qv::Button>())
        if (b->enabled() && b->gameObject()->activeInHierarchy() && b->IsInteractable())
            names += " " + b->gameObject()->name;
    return names;
}

bool ChaosPlayer::TapRandomControl() {
    std::vector<qv::Button*> all, leaving;
    const qv::Rect screen{0, 0, float(qv::Screen::width()), float(qv::Screen::height())};
    const qv::Scene* top = TopScreen();
    for (qv::Button* b : qv::FindObjectsOfType<qv::Button>()) {
        if (!b->enabled() || !b->gameObject()->activeInHierarchy() || !b->IsInteractable())
            continue;
        // Controls under a screen that covers them, and the ad overlay's (it plays itself out).
        if (top && b->gameObject()->scene() != top) continue;
        auto* rect = b->GetComponent<qv::RectTransform>();
        if (!rect) continue;
        const qv::Rect r = rect->ScreenRect();
        const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
        if (r.width <= 0 || r.height <= 0 || cx < screen.x || cy < screen.y || cx > screen.width ||
            cy > screen.height)
            continue;
        const qv::Transform* parent = b->transform()->parent();
        const std::string name =
            (parent ? parent->gameObject()->name + "/" : std::string()) + b->gameObject()->name;
        if (name.rfind(kDeveloperPanel, 0) == 0) continue;
        all.push_back(b);
        if (LeavesTheScreen(name)) leaving.push_back(b);
    }
    const bool leave = holdOnly || Chance(0.25f);
    const std::vector<qv::Button*>& from = leave && !leaving.empty() ? leaving : all;
    if (from.empty()) return false;
    qv::Button* b = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
    const qv::Rect r = b->GetComponent<qv::RectTransform>()->ScreenRect();
    pointer_ = {r.x + Uniform(0.2f, 0.8f) * r.width, r.y + Uniform(0.2f, 0.8f) * r.height};
    Feed(true);
    releaseNext_ = true;
    return true;
}

void ChaosPlayer::ActOnScreen(float dt) {
    // A walk about the city: a finger held down and dragged like a joystick.
    if (walkLeft_ > 0) {
        walkLeft_ -= dt;
        if (walkLeft_ <= 0 || !InCity()) {
            walkLeft_ = 0;
            Feed(false);
            return;
        }
        const qv::Vec2 to = pointer_ + walkDir_ * (dt * 60.f);
        if (to.x > 5 && to.y > 5 && to.x < float(qv::Screen::width()) - 5 &&
            to.y < float(qv::Screen::height()) - 5)
            pointer_ = to;
        Feed(true);
        return;
    }
    nextAction_ -= dt;
    if (nextAction_ > 0) return;
    nextAction_ = holdOnly ? 0.5f : Uniform(0.15f, 0.5f);
    if (InCity() && !holdOnly && Chance(0.3f)) {
        const float angle = Uniform(0, 6.2831853f);
        walkDir_ = {qv::Cos(angle), qv::Sin(angle)};
        walkLeft_ = Uniform(0.5f, 3.f);
        // Now and then a walk heads for a building plot or upgrade tile, as a player steps onto
        // the tiles they see (the drag's screen axes are the city's x and z), and stands there a
        // moment or walks on over it.
        if (BuildTile* tile = Chance(0.5f) ? RandomTile() : nullptr; tile && Controller()) {
            const qv::Vec3 to = tile->transform()->position() - Controller()->Position();
            const float distance = std::sqrt(to.x * to.x + to.z * to.z);
            if (distance > 0.1f) {
                walkDir_ = {to.x / distance, to.z / distance};
                walkLeft_ = distance / std::max(1.f, Controller()->Speed()) + Uniform(0, 0.6f);
            }
        }
        pointer_ = {Uniform(0.3f, 0.7f) * float(qv::Screen::width()),
                    Uniform(0.3f, 0.6f) * float(qv::Screen::height())};
        Feed(true);
        return;
    }
    // A hand that points at something gets its tap now and then, as a curious player's would.
    if (qv::Vec2 tip; (holdOnly || Chance(0.3f)) && GuideHandTip(tip)) {
        pointer_ = tip;
        Feed(true);
        releaseNext_ = true;
        return;
    }
    if (!holdOnly && Chance(0.1f)) {
        // A tap on nothing in particular (the world, a picture, a label).
        pointer_ = {Uniform(0, 1) * float(qv::Screen::width()),
                    Uniform(0, 1) * float(qv::Screen::height())};
        Feed(true);
        releaseNext_ = true;
        return;
    }
    TapRandomControl();
}

void ChaosPlayer::Fail(const std::string& what) {
    if (held_) Feed(false);
    failure = "chaos: seed " + std::to_string(seed) + " level " +
              std::to_string(Profile::Instance()->Level()) + " screen " + ScreenName() + ": " +
              what;
    std::fprintf(stderr, "%s\n  (%s; controls:%s)\n", failure.c_str(), signature_.c_str(),
                 VisibleControls().c_str());
    std::fflush(stderr);
    done = true;
    if (quitAtEnd) qv::Application::Quit(kFaultExitCode);
}

void ChaosPlayer::Finish() {
    Profile::Instance()->SaveData();
    bool readable = true;
    const int saved = SavedLevel(readable);
    if (!readable) {
        Fail("the save record cannot be read");
        return;
    }
    if (saved != 0 && saved < highestLevel) {
        Fail("the saved level " + std::to_string(saved) + " is behind level " +
             std::to_string(highestLevel) + " reached");
        return;
    }
    std::printf("chaos: seed %llu done: %d runs, %d won, levels %d to %d\n",
                static_cast<unsigned long long>(seed), runsPlayed, wins, startLevel, highestLevel);
    std::fflush(stdout);
    done = true;
    if (quitAtEnd) qv::Application::Quit(0);
}

void InstallChaosPlayer() {
    const qv::LaunchOptions& o = qv::LaunchOptions::Current();
    // With --autoplay, --hold-only is the level bot's way of playing.
    if (!o.chaos && !(o.holdOnly && !o.autoplay)) return;
    if (o.level > 0) Profile::Instance()->SetLevel(o.level);
    qv::GameObject* g = qv::GameObject::Create("ChaosPlayer");
    qv::DontDestroyOnLoad(g);
    auto* player = g->AddComponent<ChaosPlayer>();
    player->seed = o.chaos.value_or(o.seed.value_or(1));
    player->holdOnly = o.holdOnly;
    if (o.runs > 0) player->runs = o.runs;
    player->quitAtEnd = o.frames < 0;
}

}  // namespace game
