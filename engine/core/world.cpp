/*
 * Runs a game world: its scenes, component lifecycle, coroutines, delayed calls and engine
 * systems, driven by one Step per frame. RefreshComponent is where components are switched on and
 * off, entering or leaving the lists that the frame passes walk. Game callbacks may add, disable
 * or destroy things in the middle of a pass, so the passes go by index up to a count fixed
 * beforehand, removed entries become empty slots, and handles are checked again after callbacks.
 * Destruction is queued and carried out in EndFrame, which ends by closing the empty slots.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world_state.h"

namespace qv {
namespace {
World* g_current = nullptr;

// A running sequence stops when it next suspends; any other goes at once.
void Stop(World::State::CoroutineEntry& e) {
    // A coroutine's frame must not be destroyed while its own code is on the stack, so a running
    // one is only flagged and ResumeCoroutine frees it once control returns.
    if (e.running) {
        e.stopRequested = true;
    } else {
        e.frame.destroy();
        e.frame = {};
    }
}

// Returns handles, not pointers, because the caller runs callbacks over the result and these may
// free objects further down the list.
template <class T>
std::vector<Handle<GameObject>> CollectTree(GameObject* root, T&& filter) {
    std::vector<Handle<GameObject>> out;
    root->VisitTree(true, [&](const GameObject& g) {
        if (filter(g)) out.emplace_back(const_cast<GameObject*>(&g));
        return true;
    });
    return out;
}
}  // namespace

World::World() : state_(std::make_unique<State>()) {
    if (g_current) Log::Warning("a second world was created; it replaces the current one");
    Open();
}

// Remembers the world that was current, which the destructor puts back.
World::World(Aside) : state_(std::make_unique<State>()), before_(g_current) {
    Open();
}

void World::Open() {
    // Set first, so that code reached from the rest of the setup already finds this world.
    g_current = this;
    auto persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent->loaded_ = true;
    persistent_ = persistent.get();
    state_->scenes.push_back(std::move(persistent));
    // Objects made before any scene load land in an empty untitled scene.
    auto untitled = std::make_unique<Scene>("Untitled", -1);
    untitled->loaded_ = true;
    state_->active = untitled.get();
    state_->scenes.push_back(std::move(untitled));
}

World::~World() {
    if (!quitting_) {
        // Makes IsLive false, so from here on components can be switched off but not on.
        quitting_ = true;
        for (EngineSystem* sys : SystemsSnapshot())
            sys->Shutdown();
    }
    // Tear down without lifecycle calls beyond OnDisable/OnDestroy.
    for (auto& scene : state_->scenes) {
        // DestroyNow takes the root out of the list, which is what ends this loop. It goes from
        // the back, where DestroyNow starts its search.
        while (!scene->roots_.empty())
            DestroyNow(scene->roots_.back().get());
    }
    for (auto& c : state_->coroutines)
        if (c.frame) c.frame.destroy();
    state_->coroutines.clear();
    for (auto& op : state_->sceneOps)
        op.building.reset();
    state_->scenes.clear();
    // The pointer list is emptied before the systems it points to are freed. The systems outlive
    // the scenes, so OnDisable and OnDestroy above could still reach them.
    state_->systemsInOrder = std::make_shared<const std::vector<EngineSystem*>>();
    state_->systems.clear();
    // A world that is no longer the current one leaves the current one in place.
    if (g_current == this) g_current = before_;
}

World* World::Current() {
    return g_current;
}

// The sort is stable, so systems of equal order keep the sequence they were added in: with orders
// 0, 10, 10, a new 10 goes last and a new 5 second. A fresh list replaces the shared one instead
// of changing it.
void World::AddSystemImpl(std::type_index type, std::unique_ptr<EngineSystem> system) {
    state_->systems.emplace_back(type, std::move(system));
    std::stable_sort(state_->systems.begin(), state_->systems.end(),
                     [](auto& a, auto& b) { return a.second->order() < b.second->order(); });
    // A walk under way keeps the list it began with.
    auto list = std::make_shared<std::vector<EngineSystem*>>();
    list->reserve(state_->systems.size());
    for (auto& [t, sys] : state_->systems)
        list->push_back(sys.get());
    state_->systemsInOrder = std::move(list);
}

// Hooks walk a copy: a system may be added (say, the first tween started) while they run.
World::SystemsWalk World::SystemsSnapshot() const {
    // Copies a shared pointer, not the list, and so keeps that list alive for the length of the
    // walk.
    return {state_->systemsInOrder};
}

EngineSystem* World::FindSystem(std::type_index type) const {
    for (auto& [t, s] : state_->systems)
        if (t == type) return s.get();
    return nullptr;
}

size_t World::liveComponentCount() const {
    // Switched-off behaviours leave empty slots until CompactLive: 5 slots with 2 empty count as
    // 3.
    return state_->live.size() - state_->liveHoles;
}

// --- Lifecycle ----------------------------------------------------------------------------

bool World::IsLive(const GameObject* go) const {
    if (!go || !go->scene_ || !go->scene_->loaded_ || go->destroyPending_ || quitting_)
        return false;
    return go->activeInHierarchy();
}

// On an object that is not live, Awake is put off until RefreshTree finds the object live.
void World::OnComponentAdded(Component* c) {
    GameObject* go = c->gameObject_;
    if (!IsLive(go)) return;
    Handle<Component> h(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component, so `c` is not touched again without this check.
        if (!h) return;
    }
    RefreshComponent(c);
}

// Compares the wanted state with running_ and acts only on a difference, so it can be called
// freely after any change to the flags it reads. running_ is changed before the callbacks, so a
// nested call from OnEnable or OnDisable sees the new state.
void World::RefreshComponent(Component* c) {
    bool should = c->awoken_ && c->enabled_ && !c->destroyPending_ && IsLive(c->gameObject_);
    if (should == c->running_) return;
    State& s = *state_;
    if (should) {
        c->running_ = true;
        if (c->IsBehaviour()) {
            c->liveIndex_ = int(s.live.size());
            s.live.push_back(c);
            // Bit k puts the component into stepping[k]: 0 is FixedUpdate, 1 Update, 2 LateUpdate.
            // A value of 5 joins the first and the last.
            const unsigned hooks = c->StepHooks();
            for (int k = 0; k < 3; ++k)
                if (hooks & (1u << k)) {
                    c->stepIndex_[k] = int(s.stepping[k].size());
                    s.stepping[k].push_back(c);
                }
        }
        // Switching off and on again before Start queues a second entry; RunStarts skips it
        // through started_.
        if (!c->started_) s.pendingStart.emplace_back(c);
        c->OnEnable();
    } else {
        c->running_ = false;
        if (c->liveIndex_ >= 0) {
            // Emptied rather than erased, since a pass may be walking this list by index and the
            // other components' stored indices must stay valid.
            s.live[size_t(c->liveIndex_)] = nullptr;
            ++s.liveHoles;
            c->liveIndex_ = -1;
            for (int k = 0; k < 3; ++k)
                if (int& i = c->stepIndex_[k]; i >= 0) {
                    s.stepping[k][size_t(i)] = nullptr;
                    i = -1;
                }
        }
        // Both are gone before OnDisable runs, and switching the component on again does not bring
        // them back.
        StopCoroutines(c);
        CancelInvokes(c, {});
        c->OnDisable();
    }
}

void World::RefreshTree(GameObject* root) {
    auto objects = CollectTree(root, [](const GameObject&) { return true; });
    for (auto& h : objects) {
        GameObject* g = h.Get();
        if (!g) continue;
        // Goes by index because a callback may add components and move the vector's storage.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            Handle<Component> hc(c);
            // IsLive is asked again for each component, as an earlier Awake may have deactivated
            // the object.
            if (!c->awoken_ && IsLive(g)) {
                c->awoken_ = true;
                c->Awake();
                if (!hc || !h) break;
            }
            RefreshComponent(c);
            if (!h) break;
        }
    }
}

void World::RunStarts() {
    State& s = *state_;
    // Starts may enable more components; those start in the same pass.
    for (size_t i = 0; i < s.pendingStart.size(); ++i) {
        Component* c = s.pendingStart[i].Get();
        // A component disabled before its Start is dropped from this list; RefreshComponent queues
        // it again when it is next enabled.
        if (!c || c->started_ || !c->running_) continue;
        // Set before the call, so a Start that switches its own component off and on does not run
        // twice.
        c->started_ = true;
        c->Start();
    }
    s.pendingStart.clear();
}

// The delay is in game time and is checked in EndFrame. Without one, the whole subtree is marked
// at once, so IsLive is already false for it, while the objects exist until the end of the frame.
void World::QueueDestroy(GameObject* go, float delay) {
    if (!go) return;
    if (delay > 0) {
        state_->delayedDestroys.emplace_back(go, state_->time + delay);
        return;
    }
    if (go->destroyPending_) return;
    go->VisitTree(true, [](const GameObject& g) {
        const_cast<GameObject&>(g).destroyPending_ = true;
        return true;
    });
    state_->destroyObjects.emplace_back(go);
}

void World::QueueDestroy(Component* c) {
    if (!c || c->destroyPending_) return;
    // The object keeps its own pointer to its transform and other code uses it without a null
    // check.
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    c->destroyPending_ = true;
    state_->destroyComponents.emplace_back(c);
}

void World::DestroyNow(GameObject* go) {
    // Disable the subtree first (OnDisable), then OnDestroy, then free it. One walk marks the
    // subtree and lists it.
    Handle<GameObject> self(go);
    std::vector<Handle<GameObject>> objects;
    go->VisitTree(true, [&](const GameObject& g) {
        auto& doomed = const_cast<GameObject&>(g);
        doomed.destroyPending_ = true;
        objects.emplace_back(&doomed);
        return true;
    });
    for (auto& h : objects)
        if (GameObject* g = h.Get())
            for (size_t i = 0; i < g->components_.size(); ++i)
                if (Component* c = g->components_[i].get(); c->running_) RefreshComponent(c);
    for (auto& h : objects) {
        GameObject* g = h.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) {
                // Cleared first, so OnDestroy runs once even if the callback leads back here.
                // Components that never had Awake get no OnDestroy.
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    }
    // A callback may already have freed the object.
    if (!self) return;
    // Must come before the subtree is freed, because it finds sequences by climbing from their
    // owners.
    StopCoroutinesInTree(go);
    // Detach from the owner, which frees the whole subtree. A scene goes root by root from its
    // last, so the search starts at the back.
    std::unique_ptr<GameObject> owned;
    auto take = [&](ObjectList& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                // Turns the reverse iterator into a forward one on the same element: for the last
                // of three, std::next(it).base() is begin() + 2.
                list.erase(std::next(it).base());
                return true;
            }
        return false;
    };
    if (go->parent_) {
        take(go->parent_->children_);
        // Bumps the parent's version, so systems that skip unchanged objects look at it again.
        go->parent_->transform_->MarkDirty();
    } else if (go->scene_) {
        take(go->scene_->roots_);
    }
    if (!owned) return;  // not ours to free (a detached template)
    // Freed after the list is whole again, so destructors do not run in the middle of an erase.
    owned.reset();
}

// One pass over the running sequences, not one per component of the tree.
void World::StopCoroutinesInTree(GameObject* go) {
    for (auto& e : state_->coroutines) {
        if (!e.frame) continue;
        Component* owner = e.owner.Get();
        if (!owner) continue;
        for (GameObject* g = owner->gameObject_; g; g = g->parent_)
            if (g == go) {
                Stop(e);
                break;
            }
    }
}

// --- Step sequences -----------------------------------------------------------------------

CoroutineHandle World::StartCoroutine(Component* owner, Coroutine co) {
    Coroutine::Handle frame = co.Release();
    if (!frame) return {};
    State& s = *state_;
    if (!owner || !owner->running_) {
        Log::Warning("a coroutine was started on a component that is not active; it does not run");
        frame.destroy();
        return {};
    }
    uint64_t id = s.nextCoroutineId++;
    s.coroutines.push_back({id, Handle<Component>(owner), frame, false, false, s.frameCount});
    // Run the first segment at once, like the engines game code expects.
    size_t index = s.coroutines.size() - 1;
    ResumeCoroutine(index);
    return CoroutineHandle{id};
}

// Works from copies of the frame and id, because the resumed code may start other coroutines and
// move the list's storage. Afterwards the frame is freed if it finished or was asked to stop
// meanwhile; the emptied entry stays until RunCoroutines removes it.
void World::ResumeCoroutine(size_t index) {
    State& s = *state_;
    Coroutine::Handle frame = s.coroutines[index].frame;
    uint64_t id = s.coroutines[index].id;
    s.coroutines[index].running = true;
    // Cleared so that nothing is left of the previous wait when the next one is recorded.
    frame.promise().wait = {};
    frame.resume();
    // The list may have grown while the coroutine ran: find the entry again.
    for (auto& e : s.coroutines) {
        if (e.id != id) continue;
        e.running = false;
        if (frame.done() || e.stopRequested) {
            frame.destroy();
            e.frame = {};
        }
        break;
    }
}

void World::StopCoroutine(CoroutineHandle h) {
    for (auto& e : state_->coroutines)
        if (e.id == h.id && e.frame) Stop(e);
}

void World::StopCoroutines(Component* owner) {
    for (auto& e : state_->coroutines)
        if (e.frame && e.owner.Get() == owner) Stop(e);
}

// An unknown id counts as not running, so a handle stays usable after its entry has been removed.
bool World::IsCoroutineRunning(CoroutineHandle h) const {
    for (auto& e : state_->coroutines)
        if (e.id == h.id) return bool(e.frame) && !e.stopRequested;
    return false;
}

void World::RunCoroutines() {
    State& s = *state_;
    // Coroutines started during this pass have had their first segment already and are looked at
    // in the next pass.
    size_t count = s.coroutines.size();
    for (size_t i = 0; i < count && i < s.coroutines.size(); ++i) {
        auto& e = s.coroutines[i];
        if (!e.frame || e.running) continue;
        // The owner was freed, so its sequence ends without being resumed.
        if (!e.owner) {
            e.frame.destroy();
            e.frame = {};
            continue;
        }
        auto& wait = e.frame.promise().wait;
        using K = detail::CoroutineWait::Kind;
        bool ready = false;
        switch (wait.kind) {
            case K::None:
                ready = true;
                break;
            case K::Frames:
                ready = --wait.frames <= 0;
                break;
            case K::GameSeconds:
                ready = s.time >= wait.until;
                break;
            case K::RealSeconds:
                ready = s.realtime >= wait.until;
                break;
            case K::Until:
                ready = wait.condition && wait.condition();
                break;
            case K::Child:
                // Finished, stopped and already removed children all let the parent go on.
                ready = !IsCoroutineRunning(wait.child);
                break;
        }
        if (ready) ResumeCoroutine(i);
    }
    // Entries are erased only after the pass, so the index given to ResumeCoroutine stays right.
    std::erase_if(s.coroutines, [](const State::CoroutineEntry& e) { return !e.frame; });
}

// Awaitables record what the coroutine waits for; the scheduler checks it once per frame.
void Coroutine::promise_type::unhandled_exception() {
    // The exception is not passed on, so the coroutine runs to its end and ResumeCoroutine frees
    // it as done.
    Log::Error("a coroutine threw; it is stopped");
}

namespace {
// Needs a current world, and so do the timed waits that read their clock through it.
World::State& Now() {
    return World::Current()->state();
}
std::map<uint64_t, std::function<bool()>>& StashedConditions() {
    static std::map<uint64_t, std::function<bool()>> stash;
    return stash;
}
}  // namespace

// Lets WaitUntil carry a number in place of the function. Tokens start at 1, so 0 is never handed
// out.
uint64_t detail::StashCondition(std::function<bool()> condition) {
    static uint64_t next = 1;
    uint64_t token = next++;
    StashedConditions().emplace(token, std::move(condition));
    return token;
}

// Moves the condition out, so a token can be claimed once. A second claim gives an empty function,
// and a wait on that never becomes ready.
std::function<bool()> detail::ClaimCondition(uint64_t token) {
    auto& stash = StashedConditions();
    auto it = stash.find(token);
    if (it == stash.end()) return nullptr;
    auto condition = std::move(it->second);
    stash.erase(it);
    return condition;
}

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait.kind = detail::CoroutineWait::Kind::Frames;
    wait.frames = 1;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(const WaitFrames& w) {
    wait.kind = detail::CoroutineWait::Kind::Frames;
    // Counts of 0 or less are treated as 1.
    wait.frames = std::max(1, w.count);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(const WaitForSeconds& w) {
    wait.kind = detail::CoroutineWait::Kind::GameSeconds;
    // Stored as a point in time: at game time 10, waiting 2.5 seconds is over in the first check
    // at 12.5 or later. Game time stands still while the time scale is 0.
    wait.until = Now().time + w.seconds;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
    wait.kind = detail::CoroutineWait::Kind::RealSeconds;
    // Real time is neither scaled nor capped, so this wait also runs on while game time stands
    // still.
    wait.until = Now().realtime + w.seconds;
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(const WaitUntil& w) {
    wait.kind = detail::CoroutineWait::Kind::Until;
    wait.condition = detail::ClaimCondition(w.token);
    return {};
}
std::suspend_always Coroutine::promise_type::await_transform(const WaitCoroutine& w) {
    wait.kind = detail::CoroutineWait::Kind::Child;
    wait.child = w.handle;
    return {};
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    // A frame still held here was never handed to StartCoroutine, so nothing else would free it.
    if (handle_) handle_.destroy();
}

// --- Delayed calls by name ----------------------------------------------------------------

void World::AddInvoke(Component* owner, std::string method, double delay, double repeat) {
    state_->invokes.push_back({Handle<Component>(owner), std::move(method),
                               state_->time + std::max(0.0, delay), repeat, false});
}

// An empty name matches each of the owner's calls. Entries are only flagged, because this can be
// called from a method that RunInvokes is running.
void World::CancelInvokes(Component* owner, std::string_view method) {
    for (auto& e : state_->invokes)
        if (e.owner.Get() == owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool World::HasInvoke(const Component* owner, std::string_view method) const {
    for (auto& e : state_->invokes)
        if (!e.cancelled && e.owner.Get() == owner && (method.empty() || e.method == method))
            return true;
    return false;
}

void World::RunInvokes() {
    State& s = *state_;
    // Calls added by the methods run here wait for the next pass, even with a delay of 0.
    size_t count = s.invokes.size();
    for (size_t i = 0; i < count; ++i) {
        if (s.invokes[i].cancelled || s.invokes[i].time > s.time) continue;
        Component* owner = s.invokes[i].owner.Get();
        if (!owner || !owner->running_) {
            s.invokes[i].cancelled = true;
            continue;
        }
        // Copied because the call may add entries and move the one this name lives in.
        std::string method = s.invokes[i].method;
        // Settled before the call, so a cancel from inside the method holds. The next time counts
        // from the due time, not from now, so the rhythm does not drift. There is one call per
        // pass at most: due at 1.0 with repeat 0.1, a pass at 1.5 calls once and sets 1.1, and
        // later passes catch up.
        if (s.invokes[i].repeat > 0)
            s.invokes[i].time += s.invokes[i].repeat;
        else
            s.invokes[i].cancelled = true;
        if (!owner->CallMethod(method))
            Log::Error("Invoke: ", owner->Type().name, " has no method \"", method, "\"");
    }
    std::erase_if(s.invokes, [](const State::InvokeEntry& e) { return e.cancelled; });
}

// --- The frame ----------------------------------------------------------------------------

void World::RunFixedStep() {
    State& s = *state_;
    s.inFixedStep = true;
    const auto& fixed = s.stepping[0];
    size_t count = fixed.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = fixed[i]) c->FixedUpdate();
    for (EngineSystem* sys : SystemsSnapshot())
        sys->FixedStep(s.fixedDeltaTime);
    s.inFixedStep = false;
}

// Advances one frame: clocks, starts, fixed steps, Update, delayed calls, coroutines, systems,
// LateUpdate, rendering, then `drawn` and the cleanup. Objects queued for destruction during the
// frame still exist when `drawn` runs.
void World::Step(double realDelta, const std::function<void()>& drawn) {
    State& s = *state_;
    Input::BeginFrame();
    ++s.frameCount;
    s.realtime += realDelta;
    // The cap keeps one long frame from causing a flood of fixed steps; realtime above keeps the
    // full span.
    s.unscaledDeltaTime = float(std::min<double>(realDelta, s.maximumDeltaTime));
    s.deltaTime = s.unscaledDeltaTime * s.timeScale;
    s.unscaledTime += s.unscaledDeltaTime;

    RunStarts();

    // Fixed steps catch up with game time; none run while the time scale is 0.
    s.fixedAccumulator += s.deltaTime;
    float frameDelta = s.deltaTime;
    const double epsilon = 1e-9;
    // With a step of 0.02, fixedTime 1.00 and 0.055 accumulated, steps run at 1.02 and 1.04, 0.015
    // is left and time becomes 1.055. The epsilon lets a sum that rounding left just short of a
    // step still count. fixedDeltaTime must be above 0, or the loop would not end.
    while (s.fixedAccumulator + epsilon >= s.fixedDeltaTime) {
        s.fixedAccumulator -= s.fixedDeltaTime;
        s.fixedTime += s.fixedDeltaTime;
        // Code in a fixed step that reads deltaTime or time gets the fixed values; both are set
        // back for the frame after the loop.
        s.deltaTime = s.fixedDeltaTime;
        s.time = s.fixedTime;
        RunFixedStep();
        // Components enabled by this step get their Start before the next step or the Update pass.
        RunStarts();
    }
    s.deltaTime = frameDelta;
    s.time = s.fixedTime + s.fixedAccumulator;

    // A behaviour that starts running during a pass waits for the next one.
    const auto& update = s.stepping[1];
    size_t count = update.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = update[i]) c->Update();
    RunInvokes();
    RunCoroutines();
    for (EngineSystem* sys : SystemsSnapshot())
        sys->Update();
    const auto& late = s.stepping[2];
    count = late.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = late[i]) c->LateUpdate();
    for (EngineSystem* sys : SystemsSnapshot())
        sys->Render();
    if (drawn) drawn();
    EndFrame();
}

void World::EndFrame() {
    State& s = *state_;
    // Delayed destroys whose time has come.
    for (auto& [h, t] : s.delayedDestroys)
        if (h && t <= s.time) {
            QueueDestroy(h.Get(), 0);
            // Emptied so the erase below drops the entry, along with those whose object has gone
            // in the meantime.
            h.Reset();
        }
    std::erase_if(s.delayedDestroys, [](auto& p) { return !p.first; });

    // Destroys may queue more destroys (OnDestroy destroying others): loop until none.
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        // The batch is moved out because OnDestroy may queue more; those land in the member list
        // and are handled in the next round.
        auto components = std::move(s.destroyComponents);
        s.destroyComponents.clear();
        for (auto& h : components) {
            Component* c = h.Get();
            if (!c) continue;
            GameObject* go = c->gameObject_;
            RefreshComponent(c);
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            StopCoroutines(c);
            // OnDestroy may have led to the component being freed, in which case its object may be
            // gone as well.
            if (!h) continue;
            auto& list = go->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    ++GameObject::structureVersion_;
                    break;
                }
        }
        auto objects = std::move(s.destroyObjects);
        s.destroyObjects.clear();
        for (auto& h : objects)
            if (GameObject* go = h.Get()) DestroyNow(go);
    }

    ProcessSceneOperations();
    for (EngineSystem* sys : SystemsSnapshot())
        sys->EndOfFrame();
    // Comes last, when the frame's passes over these lists are over and indices may change.
    CompactLive();
}

void World::CompactLive() {
    State& s = *state_;
    // Step slots are given and emptied together with a live slot, so no live holes means none in
    // the step lists either.
    if (s.liveHoles == 0) return;
    // Slides the entries down in order and updates each one's stored index: A, empty, B becomes A,
    // B, with B's index going from 2 to 1. `index` picks which stored index belongs to the list.
    auto compact = [](std::vector<Component*>& list, auto index) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            Component* c = list[r];
            if (!c) continue;
            index(*c) = int(w);
            list[w++] = c;
        }
        list.resize(w);
    };
    compact(s.live, [](Component& c) -> int& { return c.liveIndex_; });
    for (int k = 0; k < 3; ++k)
        compact(s.stepping[k], [k](Component& c) -> int& { return c.stepIndex_[k]; });
    s.liveHoles = 0;
}

void World::Pause(bool paused) {
    State& s = *state_;
    for (EngineSystem* sys : SystemsSnapshot())
        sys->OnApplicationPause(paused);
    // Only running behaviours are in this list, so disabled ones are not told.
    size_t count = s.live.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = s.live[i]) c->OnApplicationPause(paused);
}

void World::Quit() {
    if (quitting_) return;
    State& s = *state_;
    // Behaviours are told while the systems are still up; the systems shut down afterwards.
    size_t count = s.live.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = s.live[i]) c->OnApplicationQuit();
    for (EngineSystem* sys : SystemsSnapshot())
        sys->Shutdown();
    // Keeps the destructor from shutting the systems down again, and stops components from being
    // switched on from here on.
    quitting_ = true;
}

}  // namespace qv
