#include "game/bot/level_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/launch_options.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/bot/chaos_player.h"
#include "game/bot/line_planner.h"
#include "game/bot/road_reader.h"
#include "game/bot/screen_probe.h"
#include "game/bot/steering.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/core/scene_master.h"
#include "game/level/gameplay.h"
#include "game/level/road.h"
#include "game/run/finish/finish_line.h"
#include "game/run/pickups/gem.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/shop/shop_manager.h"
#include "game/shop/upgrades/upgrade_button.h"

namespace game {

QV_REFLECT(LevelBot) {
    t.Field("firstLevel", &LevelBot::firstLevel)
        .Field("lastLevel", &LevelBot::lastLevel)
        .Field("quitAtEnd", &LevelBot::quitAtEnd)
        .Field("giveUpSeconds", &LevelBot::giveUpSeconds)
        .Field("careless", &LevelBot::careless)
        .Field("holdOnly", &LevelBot::holdOnly)
        .Field("buyUpgrades", &LevelBot::buyUpgrades)
        .Field("ledger", &LevelBot::ledger);
}

namespace {

// How often the bot reads the road ahead (it plans anew only when the road or the body changed).
constexpr float kReadSeconds = 0.2f;
// A transformation is stopped once the swinging value comes this close to its top.
constexpr float kTransPeak = 0.9f;
// The stretch of road ahead the body must stay on while it steers, and how far inside the edge.
constexpr float kLookAhead = 2.f;
constexpr float kEdgeKeep = 0.25f;

// The buttons a player taps between levels.
constexpr const char* kCloseLink = "QuitButton";
constexpr const char* kDeclineLook = "ResultCanvas/WinGroup/ClaimGroup/DeclineButton";
constexpr const char* kRatePrompt = "Canvas/RatePrompt/Content";
constexpr const char* kThirdStar = "Canvas/RatePrompt/Content/Card/Stars/Star2";
constexpr const char* kRateButton = "Canvas/RatePrompt/Content/Card/RateButton";
constexpr const char* kNextLevelButton = "Canvas/NextLevel/Button";
// The rewarded ad card's way out before its end ("Skip").
constexpr const char* kAdSkip = "DemoAdOverlay/Close";
// The item-shop guide: the start screen's shop button, then the shop's item tab and the guide's
// item, the tip that follows, and the way out.
constexpr const char* kShopButton = "ShopButton";
constexpr const char* kItemTab = "ShopCanvas/Tabs/ItemTab";
constexpr const char* kGuideItemSlot = "ShopCanvas/Panel/ItemGroup/Slot1";
constexpr const char* kItemTipsOk = "ShopCanvas/ItemTips/OkButton";
constexpr const char* kShopClose = "ShopCanvas/CloseButton";
// The start screen's upgrade cards, in the order a tie in price is broken.
constexpr const char* kUpgradeCards[] = {"Canvas/Hud/StartPanel/Upgrades/TallButton",
                                         "Canvas/Hud/StartPanel/Upgrades/WeightButton",
                                         "Canvas/Hud/StartPanel/Upgrades/SpeedButton"};
// Frames between two taps on the start screen.
constexpr int kTapEvery = 20;
// The exit status of a run the bot gave up on: a screen it found no way past.
constexpr int kStuckExitCode = 3;
// The close link's fade-in, and how long the bot waits for the way on before moving on itself.
constexpr float kFadeInSeconds = 3.5f;
constexpr float kLoopPatience = 90.f;

}  // namespace

std::string LevelBot::ResultLine(int level, bool won, float power, int coins, float seconds) {
    char line[128];
    std::snprintf(line, sizeof line, "level %d %s power %.2f coins %d seconds %.1f", level,
                  won ? "won" : "lost", double(power), coins, double(seconds));
    return line;
}

std::string LevelBot::StartLine(int level, int coins, int money, float skinProgress, int spent,
                                int speedLv, int tallLv, int weightLv) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "start level %d coins %d money %d skin %d spent %d speed %d tall %d weight %d",
                  level, coins, money, int(std::lround(skinProgress * 100)), spent, speedLv, tallLv,
                  weightLv);
    return line;
}

void LevelBot::PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void LevelBot::Awake() {
    qv::DontDestroyOnLoad(gameObject());
}

void LevelBot::Start() {
    level_ = firstLevel;
    pointer_ = FingerHome();
}

void LevelBot::Feed(bool held) {
    held_ = held;
    qv::Input::FeedPointer(held, pointer_);
}

void LevelBot::Update() {
    if (gaveUp_) return;
    const float dt = qv::Time::unscaledDeltaTime();
    if (releaseNext_) {
        // The second half of a button tap.
        releaseNext_ = false;
        Feed(false);
        return;
    }
    switch (phase_) {
        case Phase::WaitStart:
            WaitForStart();
            break;
        case Phase::Tapping:
            // The release half of the tap; the run starts once the controller is switched on.
            if (held_) {
                Feed(false);
            } else if (PlayerController* pc = GameManager::Instance()->GetPlayerController();
                       pc && pc->enabled()) {
                pointer_ = FingerHome();
                Feed(true);
                seconds_ = 0;
                readIn_ = 0;
                keeper_.Reset();
                phase_ = Phase::Running;
                rng_.seed(seed * 1000003u + uint64_t(level_));
                rowDecidedZ_ = -1e9f;
                if (ledger) {
                    const Profile* p = Profile::Instance();
                    PrintLine(StartLine(level_, arrivedCoins_, p->Money(), p->SkinProgress(),
                                        arrivedCoins_ - p->Coins(), p->Speed_lv(), p->Tall_lv(),
                                        p->Weight_lv()));
                }
                ledgerStarted_ = false;
            } else if (++waitFrames_ > 30) {
                phase_ = Phase::WaitStart;  // the tap did not land: look for the button again
                waitFrames_ = 0;
            }
            break;
        case Phase::Running:
        case Phase::Finished:
            seconds_ += dt;
            Run(dt);
            break;
        case Phase::Result:
            LeaveResult(dt);
            break;
        case Phase::City:
            LeaveCity(dt);
            break;
        case Phase::Next:
            NextLevel();
            break;
    }
}

bool LevelBot::TapButton(const char* path) {
    qv::GameObject* button = qv::GameObject::Find(path);
    if (!button || !button->activeInHierarchy()) return false;
    auto* rect = button->GetComponent<qv::RectTransform>();
    if (!rect) return false;
    const auto r = rect->ScreenRect();
    pointer_ = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    Feed(true);
    releaseNext_ = true;
    return true;
}

void LevelBot::MoveOn(Phase next) {
    phase_ = next;
    phaseSeconds_ = 0;
    waitFrames_ = 0;
}

void LevelBot::LeaveResult(float dt) {
    phaseSeconds_ += dt;
    if (!SceneShown(SceneID::Result)) {
        MoveOn(Phase::City);
        return;
    }
    if (phaseSeconds_ > kLoopPatience) {
        GiveUp("the result screen never closed");
        return;
    }
    // The close link shows once the payouts have counted up, and fades in over a few seconds;
    // tap it then, and again now and then should a tap not land.
    if (++waitFrames_ % 30 != 0) return;
    // A filled skin-progress bar offers the look for an ad first: the bot says no thanks.
    if (TapButton(kDeclineLook)) return;
    if (qv::GameObject* link = qv::GameObject::Find(kCloseLink);
        !link || !link->activeInHierarchy())
        closeShownFor_ = 0;
    else if ((closeShownFor_ += 30 * dt) >= kFadeInSeconds) {
        // The payouts have counted up into the saved coins: after the last level, that is the
        // end of the run.
        if (level_ >= lastLevel) {
            MoveOn(Phase::Next);
            return;
        }
        TapButton(kCloseLink);
    }
}

void LevelBot::GiveUp(const char* why) {
    std::fprintf(stderr, "level bot: gave up at level %d: %s\n", level_, why);
    std::fflush(stderr);
    Feed(false);
    gaveUp_ = true;
    qv::Application::Quit(kStuckExitCode);
}

bool LevelBot::FollowShopGuide() {
    ShopManager* shop = ShopManager::Live();
    const bool guide = shop && shop->ItemShopGuideState() == 1;
    const bool shopShown = SceneShown(SceneID::Shop);
    if (!guide && !shopShown) return false;
    if (waitFrames_ % 20 != 0) return true;
    if (!shopShown) {
        TapButton(kShopButton);
    } else if (qv::GameObject* tips = qv::GameObject::Find("ShopCanvas/ItemTips");
               tips && tips->activeInHierarchy()) {
        TapButton(kItemTipsOk);  // (its button wakes once the tip has grown in)
    } else if (guide) {
        if (!TapButton(kGuideItemSlot)) TapButton(kItemTab);
    } else {
        TapButton(kShopClose);
    }
    return true;
}

void LevelBot::LeaveCity(float dt) {
    phaseSeconds_ += dt;
    GameManager* manager = GameManager::Instance();
    if (phaseSeconds_ > kLoopPatience) {
        GiveUp("no way on from the city");
        return;
    }
    if (!manager->IsInCity()) {
        // On the way back to the road: the next level is the one the profile now holds.
        if (phaseSeconds_ > 0.5f) {
            level_ = Profile::Instance()->Level();
            MoveOn(Phase::WaitStart);
        }
        return;
    }
    // Walk nowhere: a look around the city, then the next-level button.
    if (phaseSeconds_ < 1.f || ++waitFrames_ % 60 != 0) return;
    TapButton(kNextLevelButton);
}

void LevelBot::WaitForStart() {
    phaseSeconds_ += qv::Time::unscaledDeltaTime();
    if (phaseSeconds_ > kLoopPatience) {
        GiveUp("no way past the start screen");
        return;
    }
    if (!Gameplay::Instance || GameManager::Instance()->IsInCity()) return;
    if (!GameManager::Instance()->GetLevelRoad().Get() && !Gameplay::levelProblem.empty()) {
        // Nothing to play: say why, rather than running into the give-up time as a loss.
        lastLine =
            "level " + std::to_string(level_) + " cannot be played: " + Gameplay::levelProblem;
        std::printf("%s\n", lastLine.c_str());
        std::fflush(stdout);
        ++played;
        MoveOn(Phase::Next);
        return;
    }
    // Give the start screen a moment to settle, as a player would.
    if (++waitFrames_ < 10) return;
    // The item-shop guide holds the start button until its step in the shop is done.
    if (FollowShopGuide()) return;
    // The rating prompt over the start screen (once, at level 8): three stars, then rate, which
    // thanks with a toast and opens nothing.
    if (qv::GameObject* prompt = qv::GameObject::Find(kRatePrompt);
        prompt && prompt->activeInHierarchy()) {
        if (waitFrames_ % 20 == 0 && TapButton(rated_ ? kRateButton : kThirdStar)) rated_ = !rated_;
        return;
    }
    // What the player brings to this start screen, and the upgrades its coins buy here.
    if (!ledgerStarted_) {
        ledgerStarted_ = true;
        arrivedCoins_ = Profile::Instance()->Coins();
    }
    if (buyUpgrades && BuyUpgrade()) return;
    qv::GameObject* button = qv::GameObject::Find("StartButton");
    if (!button || !button->activeInHierarchy()) return;
    auto* rect = button->GetComponent<qv::RectTransform>();
    if (!rect) return;
    const auto r = rect->ScreenRect();
    pointer_ = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    Feed(true);
    MoveOn(Phase::Tapping);
}

void LevelBot::Run(float dt) {
    GameManager* manager = GameManager::Instance();
    PlayerController* pc = manager->GetPlayerController();
    Player* body = manager->GetPlayer();
    // The result screen is up: the run is over, won or lost. (Asked of the scene list, not by
    // searching every object each frame, which cost more than the rest of the game together.)
    if (SceneShown(SceneID::Result)) {
        Finish(FinishLine::Finished);
        return;
    }
    if (seconds_ > giveUpSeconds) {
        Finish(false);
        return;
    }
    if (!pc || !body) return;
    if (!holdOnly && SkipRewardedAd()) return;
    if (!body->Dead() && !FinishLine::Finished) {
        lastPower_ = body->Power();
        lastTall_ = body->Tall;
        lastWeight_ = body->Weight;
    }
    if (FinishLine::Finished) {
        if (phase_ != Phase::Finished) {
            lastPower_ = body->Power();
            lastTall_ = body->Tall;
            lastWeight_ = body->Weight;
        }
        phase_ = Phase::Finished;
        if (!held_) Feed(true);
        return;
    }

    if (holdOnly) {
        // Straight on through whatever comes. A transformation swings until a fresh press: the
        // finger comes up for a frame and goes down again, as anyone holding on would do.
        if (held_ && (body->isTransTall || body->isTransWeight)) {
            Feed(false);
            return;
        }
        if (!held_) {
            pointer_ = FingerHome();
            Feed(true);
        }
        return;
    }

    // A transformation swings a size until the next tap: let go, and tap at the top.
    if (body->isTransTall || body->isTransWeight) {
        const float value = body->isTransTall ? body->Tall : body->Weight;
        const float top = body->isTransTall ? body->maxTransTallNum : body->maxTransWeightNum;
        if (held_) {
            Feed(false);
        } else if (value >= top * kTransPeak) {
            pointer_ = FingerHome();
            Feed(true);
        }
        return;
    }
    if (!held_) {
        pointer_ = FingerHome();
        Feed(true);
        return;
    }

    const qv::Vec3 at = pc->Position();
    readIn_ -= dt;
    if (readIn_ <= 0) {
        readIn_ = kReadSeconds;
        if (Road* road = manager->GetLevelRoad().Get()) {
            bot::RoadView view = reader_.Read(*road, at);
            view.input.start = {body->Tall, body->Weight};
            if (keeper_.Stale(view.input)) {
                keeper_.Keep(view.input, bot::PlanBestLine(view.input));
                ++plans;
            }
            targetX_ = view.input.centre(at.z + 6);
            if (const bot::PlannedRow* row = keeper_.NextRow(at.z))
                targetX_ = careless > 0 ? CarelessX(row->z, row->x, view.input.centre(row->z),
                                                    view.halfWidth)
                                        : row->x;
            // Head for the next row without leaving the road on the way there.
            targetX_ = view.OnRoad(targetX_, at.z + kLookAhead, kEdgeKeep);
        }
    }

    const float pixels = pc->jumping ? 0.f : bot::SteerPixels({at.x, pc->x_speed, targetX_}, dt);
    const float next = pointer_.x + pixels;
    if (next < 30 || next > float(qv::Screen::width()) - 30) {
        // Out of room for the finger: lift it for a frame and put it down in the middle.
        Feed(false);
        return;
    }
    pointer_.x = next;
    Feed(true);
}

bool LevelBot::SkipRewardedAd() {
    // A full-screen ad stops the game's time while it shows (and looking the card up by its
    // path every frame would cost more than the bot's own steering).
    if (qv::Time::timeScale() != 0) return false;
    qv::GameObject* skip = qv::GameObject::Find(kAdSkip);
    if (!skip || !skip->activeInHierarchy()) return false;
    // Lift the finger first, so that the tap is a fresh press on the card.
    if (held_)
        Feed(false);
    else
        TapButton(kAdSkip);
    return true;
}

void LevelBot::Finish(bool won) {
    const float power = won ? Gem::Boss / 100.f : lastPower_;
    lastLine = ResultLine(level_, won, power, Gem::Earned, seconds_);
    PrintLine(lastLine);
    if (ledger) {
        char line[96];
        std::snprintf(line, sizeof line, "finish level %d tall %.2f weight %.2f", level_,
                      double(lastTall_), double(lastWeight_));
        PrintLine(line);
    }
    ++played;
    if (won) ++wins;
    Feed(false);
    // A win goes on the way a player goes: close the result screen, then the city's next-level
    // button (after the last level, once the payouts have counted up). After a loss the bot
    // moves on to the next level itself.
    MoveOn(won ? Phase::Result : Phase::Next);
}

bool LevelBot::BuyUpgrade() {
    // Each card shows its coin face exactly when the coins cover its price.
    const char* cheapest = nullptr;
    int price = 0;
    for (const char* path : kUpgradeCards) {
        qv::GameObject* card = qv::GameObject::Find(path);
        UpgradeButton* button =
            card && card->activeInHierarchy() ? card->GetComponent<UpgradeButton>() : nullptr;
        if (button && button->CheckState() && (!cheapest || button->GetCost() < price)) {
            cheapest = path;
            price = button->GetCost();
        }
    }
    if (!cheapest) return false;
    if (waitFrames_ % kTapEvery == 0) TapButton(cheapest);
    return true;
}

float LevelBot::CarelessX(float rowZ, float lineX, float centreX, float halfWidth) {
    // One decision per row: the replans that follow keep to it.
    if (std::fabs(rowZ - rowDecidedZ_) > 0.5f) {
        rowDecidedZ_ = rowZ;
        rowWrong_ = std::uniform_int_distribution<int>(0, 99)(rng_) < careless;
        const float room = std::max(0.f, halfWidth - bot::kBodyRadius);
        rowX_ = centreX + std::uniform_real_distribution<float>(-room, room)(rng_);
    }
    return rowWrong_ ? rowX_ : lineX;
}

void LevelBot::NextLevel() {
    if (level_ >= lastLevel) {
        if (ledger && quitAtEnd) {
            const Profile* p = Profile::Instance();
            char line[96];
            std::snprintf(line, sizeof line, "end coins %d money %d skin %d", p->Coins(),
                          p->Money(), int(std::lround(p->SkinProgress() * 100)));
            PrintLine(line);
        }
        if (quitAtEnd) qv::Application::Quit();
        return;
    }
    ++level_;
    Profile::Instance()->SetLevel(level_);
    SceneMaster::Instance()->ReloadScene(SceneID::Gameplay);
    MoveOn(Phase::WaitStart);
}

void InstallLevelBot() {
    const qv::LaunchOptions& o = qv::LaunchOptions::Current();
    if (!o.autoplay) return;
    int first = o.levelFrom > 0 ? o.levelFrom : o.level;
    int last = o.levelFrom > 0 ? std::max(o.levelTo, o.levelFrom) : o.level;
    if (first <= 0) first = last = Profile::Instance()->Level();
    Profile::Instance()->SetLevel(first);
    qv::GameObject* g = qv::GameObject::Create("LevelBot");
    // Kept across every scene load from the start: the boot scene replaces whatever came first.
    qv::DontDestroyOnLoad(g);
    auto* bot = g->AddComponent<LevelBot>();
    bot->firstLevel = first;
    bot->lastLevel = last;
    // A run with a frame budget ends by the budget (screenshots mid-run), not by the bot.
    bot->quitAtEnd = o.frames < 0;
    bot->careless = o.careless;
    bot->holdOnly = o.holdOnly;
    bot->buyUpgrades = o.buyUpgrades;
    bot->ledger = o.ledger;
    bot->seed = o.seed.value_or(1);
}

void RegisterBotTypes() {
    qv::TypeRegistry::Add<LevelBot>();
    qv::TypeRegistry::Add<ChaosPlayer>();
}

}  // namespace game
