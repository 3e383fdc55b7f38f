/*
 * Ties scene components to the navigation mesh and its crowd: colliders under a surface become
 * solids, obstacles cut into built meshes as they come and go, and agents walk as members of a
 * surface's crowd. A mesh is built on first demand, for instance when an agent looks for a surface
 * at its position. Each frame the surface steps the crowd, then its bound agents copy the result
 * to their transforms; an unbound agent with a destination tries to bind and otherwise walks
 * straight. Agent and obstacle ids belong to one NavMesh, so a rebuild lets go of them first.
 */
#include "engine/navigation/navigation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/physics/collider.h"

namespace qv {

// The same fields the copy constructor carries over; the mesh, its bounds and the bound agents are
// run-time state and stay out of both.
QV_REFLECT(NavMeshSurface) {
    t.Field("cellSize", &NavMeshSurface::cellSize)
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .Field("tileCells", &NavMeshSurface::tileCells);
}

QV_REFLECT(NavMeshObstacle) {
    t.Field("center", &NavMeshObstacle::center).Field("size", &NavMeshObstacle::size);
}

QV_REFLECT(NavMeshAgent) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height);
}

void RegisterNavigationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Add<NavMeshSurface>();
    TypeRegistry::Add<NavMeshObstacle>();
    TypeRegistry::Add<NavMeshAgent>();
}

bool NavMeshSurface::showDebug = false;

namespace {

/// Within this of its destination an agent has arrived even with no stopping distance.
constexpr float kArrived = 0.05f;

// Built on first use, so it is ready whichever component enables first. The order is that of
// enabling, and Find takes the first match.
std::vector<NavMeshSurface*>& Surfaces() {
    static std::vector<NavMeshSurface*> list;
    return list;
}

std::vector<NavMeshObstacle*>& Obstacles() {
    static std::vector<NavMeshObstacle*> list;
    return list;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Distance on the ground plane; height is ignored.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Compares x and z only, and boxes that merely touch count as overlapping.
bool Overlaps(const NavSolid& s, const Vec3& min, const Vec3& max) {
    return s.max.x >= min.x && s.min.x <= max.x && s.max.z >= min.z && s.min.z <= max.z;
}

NavSolid SolidOf(const Collider& c) {
    const Mat4& m = c.transform()->localToWorldMatrix();
    // The matrix goes along with the local box, so a turned box stays turned instead of growing to
    // its world bounds.
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
        return NavSolid::Box(m, box->center(), box->size());
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        NavSolid s;
        for (const Vec3& v : mesh->vertices())
            s.vertices.push_back(Vec3(m * glm::vec4(v, 1)));
        for (uint32_t i : mesh->indices())
            s.triangles.push_back(int(i));
        s.RecalculateBounds();
        return s;
    }
    // Round shapes stand in the way as the box round them.
    const ColliderBounds b = c.bounds();
    // The bounds are used as world space already, hence the identity matrix.
    return NavSolid::Box(Mat4(1), b.center, b.size());
}

}  // namespace

// --- NavMeshSurface -----------------------------------------------------------------------

NavMeshSurface::NavMeshSurface(const NavMeshSurface& other)
    : Component(other),
      cellSize(other.cellSize),
      agentRadius(other.agentRadius),
      agentHeight(other.agentHeight),
      agentMaxClimb(other.agentMaxClimb),
      tileCells(other.tileCells) {}

NavMeshSurface::NavMeshSurface() = default;
// Destroying mesh_ needs the complete NavMesh type, which nav_mesh.h supplies here.
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::OnEnable() {
    Surfaces().push_back(this);
}

void NavMeshSurface::OnDisable() {
    Erase(Surfaces(), this);
    // Agent Unbind calls back into this surface's Unbind, which takes the agent off agents_; that
    // is what shortens the list and ends the loop.
    while (!agents_.empty())
        agents_.back()->Unbind();
    DropDebug();
}

void NavMeshSurface::OnDestroy() {
    DropDebug();
}

bool NavMeshSurface::built() const {
    return mesh_ && mesh_->built();
}

// Replaces the whole mesh. The order matters: agents and cuts of the old mesh are let go, solids
// and bounds gathered, obstacles added, and only then are the tiles built.
bool NavMeshSurface::Build() {
    tried_ = true;
    while (!agents_.empty())
        agents_.back()->Unbind();
    // These ids belong to the mesh about to be replaced, so they are forgotten without
    // RemoveObstacle; kept, they could later remove something from the new mesh.
    for (NavMeshObstacle* o : Obstacles())
        std::erase_if(o->cuts_,
                      [this](const NavMeshObstacle::Cut& c) { return c.surface.Get() == this; });
    std::vector<NavSolid> solids;
    bool any = false;
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
        if (!c->enabled() || c->isTrigger()) continue;
        // Obstacles come and go on their own.
        if (c->gameObject()->GetComponentInParent<NavMeshObstacle>(true)) continue;
        NavSolid s = SolidOf(*c);
        if (s.triangles.empty()) continue;
        // The first solid sets the bounds outright, so neither the origin nor the bounds of an
        // earlier build stretch them. Solids spanning x 10 to 20 and 15 to 40 give 10 to 40.
        min_ = any ? glm::min(min_, s.min) : s.min;
        max_ = any ? glm::max(max_, s.max) : s.max;
        any = true;
        solids.push_back(std::move(s));
    }
    // Replaced even when no solid was found, so the old mesh does not live on after its colliders
    // are gone.
    mesh_ = std::make_unique<NavMesh>();
    if (!any) return false;
    // CutInto tests against min_ and max_ and needs mesh_, so this comes after both are set.
    // Coming before the mesh's Build, it lets the first build take the obstacles in.
    for (NavMeshObstacle* o : Obstacles())
        if (o->isActiveAndEnabled()) o->CutInto(*this);
    NavMeshSettings settings;
    settings.cellSize = cellSize;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.agentMaxClimb = agentMaxClimb;
    settings.tileCells = tileCells;
    if (!mesh_->Build(settings, std::move(solids), min_, max_)) {
        Log::Warning("NavMeshSurface '", name(), "': nothing to walk on");
        return false;
    }
    return true;
}

NavMesh* NavMeshSurface::navMesh() {
    // Builds by itself only once: after a failure tried_ stays set and this gives null until Build
    // is called again.
    if (!tried_) Build();
    return built() ? mesh_.get() : nullptr;
}

bool NavMeshSurface::Covers(const Vec3& p) const {
    return p.x >= min_.x && p.x <= max_.x && p.z >= min_.z && p.z <= max_.z;
}

// May build meshes on the way, since navMesh builds a surface that was not tried yet. Where
// surfaces overlap, the one enabled first wins, and height plays no part.
NavMeshSurface* NavMeshSurface::Find(const Vec3& point) {
    for (NavMeshSurface* s : Surfaces())
        if (s->navMesh() && s->Covers(point)) return s;
    return nullptr;
}

// Reads the agent's id, so the agent must clear agent_ only after this returns.
void NavMeshSurface::Unbind(NavMeshAgent* agent) {
    if (mesh_ && agent->agent_ >= 0) mesh_->RemoveAgent(agent->agent_);
    Erase(agents_, agent);
}

void NavMeshSurface::Update() {
    if (!built() || agents_.empty()) return;
    const float dt = Time::deltaTime();
    // Something else moved an agent (a respawn, a cut scene): it carries on from there.
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) {
        const Vec3 at = a->transform()->position();
        // More than 1 cm sideways or half a metre in height from where the crowd last put it
        // counts as moved from outside. Smaller shifts are overwritten by the next step.
        if (Flat(at, a->placed_) > 0.01f || std::abs(at.y - a->placed_.y) > 0.5f) a->Warp(at);
    }
    mesh_->Update(dt);
    // Copied afresh, so agents that Warp has just unbound are left out.
    for (NavMeshAgent* a : std::vector<NavMeshAgent*>(agents_))
        a->AfterStep(dt);
}

void NavMeshSurface::LateUpdate() {
    if (showDebug && built())
        DrawDebug();
    else
        DropDebug();
}

// --- NavMeshObstacle ----------------------------------------------------------------------

NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Component(other), center(other.center), size(other.size) {}

void NavMeshObstacle::OnEnable() {
    Obstacles().push_back(this);
    // Surfaces not built yet are passed over without building them; their own Build finds this
    // obstacle in the list.
    for (NavMeshSurface* s : Surfaces())
        if (s->built()) CutInto(*s);
}

void NavMeshObstacle::OnDisable() {
    Erase(Obstacles(), this);
    for (const Cut& c : cuts_)
        if (NavMeshSurface* s = c.surface.Get(); s && s->mesh_) s->mesh_->RemoveObstacle(c.id);
    cuts_.clear();
}

void NavMeshObstacle::CutInto(NavMeshSurface& surface) {
    // The box is taken from the transform as it stands now; moving the obstacle later does not
    // move the cut.
    NavSolid solid = NavSolid::Box(transform()->localToWorldMatrix(), center, size);
    if (!surface.mesh_ || !Overlaps(solid, surface.min_, surface.max_)) return;
    cuts_.push_back(
        {Handle<NavMeshSurface>(&surface), surface.mesh_->AddObstacle(std::move(solid))});
}

// --- NavMeshAgent -------------------------------------------------------------------------

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      angularSpeed(other.angularSpeed),
      acceleration(other.acceleration),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height) {}

// Null unless the agent is bound. Callers use agent_ as an index into the mesh only after this
// check.
NavMesh* NavMeshAgent::mesh() const {
    NavMeshSurface* s = surface_.Get();
    return s && agent_ >= 0 ? s->mesh_.get() : nullptr;
}

namespace {

NavAgentParams ParamsOf(const NavMeshAgent& a) {
    NavAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.maxSpeed = a.speed;
    p.maxAcceleration = a.acceleration;
    return p;
}

}  // namespace

// Joins the crowd of the surface at the agent's position; does nothing when already bound. A
// surface that has gone away leaves a stale id, which is dropped before looking for another.
bool NavMeshAgent::Bind() {
    if (agent_ >= 0 && surface_.Get()) return true;
    agent_ = -1;
    NavMeshSurface* s = NavMeshSurface::Find(transform()->position());
    if (!s) return false;
    agent_ = s->mesh_->AddAgent(transform()->position(), ParamsOf(*this));
    if (agent_ < 0) return false;
    // Same order as `wanted` in AfterStep, since the two arrays are compared whole.
    applied_ = {speed, acceleration, radius, height};
    // Set only once the crowd has accepted the agent, so a full crowd or a spot far from the mesh
    // leaves it unbound.
    surface_ = Handle<NavMeshSurface>(s);
    s->agents_.push_back(this);
    // Kept on the mesh from the first frame.
    placed_ = s->mesh_->Agent(agent_).position;
    transform()->SetPosition(placed_);
    return true;
}

void NavMeshAgent::Unbind() {
    // Comes first, as the surface needs agent_ to take the agent out of the crowd.
    if (NavMeshSurface* s = surface_.Get()) s->Unbind(this);
    agent_ = -1;
    surface_ = Handle<NavMeshSurface>();
}

void NavMeshAgent::OnEnable() {
    arrived_ = false;
}

void NavMeshAgent::OnDisable() {
    Unbind();
}

bool NavMeshAgent::SetDestination(const Vec3& point) {
    // Stored before binding, so that without a mesh Update still has a point to walk to and to
    // retry with. False therefore does not mean the agent stays put.
    destination_ = point;
    hasDestination_ = true;
    arrived_ = false;
    if (!Bind()) {
        if (!warnedNoMesh_)
            Log::Warning("NavMeshAgent '", name(), "': no navigation mesh here; walking straight");
        warnedNoMesh_ = true;
        return false;
    }
    NavMesh* m = mesh();
    Vec3 reach;
    bool reachable = false;
    if (!m->ClosestReachable(m->Agent(agent_).position, point, radius, reach, reachable))
        return false;
    if (!reachable) {
        // Each unreachable point is logged once per agent; points within 1 cm of each other count
        // as the same, so repeated orders do not flood the log.
        const bool told = std::any_of(reported_.begin(), reported_.end(), [&](const Vec3& r) {
            return glm::length(r - point) < 0.01f;
        });
        if (!told) {
            reported_.push_back(point);
            Log::Warning("NavMeshAgent '", name(), "': (", point.x, ", ", point.y, ", ", point.z,
                         ") cannot be reached; walking to the nearest reachable point (", reach.x,
                         ", ", reach.y, ", ", reach.z, ")");
        }
    }
    // From here on the destination is the point that can be reached, which is what Warp sends
    // again.
    destination_ = reach;
    return m->SetAgentTarget(agent_, reach);
}

bool NavMeshAgent::pathPending() const {
    const NavMesh* m = mesh();
    return m && hasDestination_ && !arrived_ && m->Agent(agent_).pending;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    const NavMesh* m = mesh();
    // Zero once arrived, even if the agent stopped some way short because of stoppingDistance.
    if (arrived_) return 0;
    if (!m) return Flat(transform()->position(), destination_);
    return m->Agent(agent_).remaining;
}

Vec3 NavMeshAgent::velocity() const {
    const NavMesh* m = mesh();
    return m ? m->Agent(agent_).velocity : Vec3(0);
}

std::vector<Vec3> NavMeshAgent::corners() const {
    const NavMesh* m = mesh();
    return m && !arrived_ ? m->Agent(agent_).corners : std::vector<Vec3>{};
}

// Unlike arriving, this also forgets the destination, so Update neither binds nor walks until a
// new one is set.
void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    if (NavMesh* m = mesh()) m->StopAgent(agent_);
}

bool NavMeshAgent::Warp(const Vec3& point) {
    transform()->SetPosition(point);
    if (!Bind()) return false;
    NavMesh* m = mesh();
    // The agent is taken out and added again at the new point, which gives it a new id and no
    // target; the target is sent again below if it was still on its way.
    m->RemoveAgent(agent_);
    const int again = m->AddAgent(point, ParamsOf(*this));
    if (again < 0) {
        Unbind();
        return false;
    }
    agent_ = again;
    placed_ = m->Agent(agent_).position;
    transform()->SetPosition(placed_);
    if (hasDestination_ && !arrived_) m->SetAgentTarget(agent_, destination_);
    return true;
}

void NavMeshAgent::Face(const Vec3& direction, float dt) {
    const Vec3 flat(direction.x, 0, direction.z);
    // Too short to give a direction; normalizing a zero vector would yield no usable rotation.
    if (glm::length(flat) < 1e-3f) return;
    const Quat facing = LookRotation(glm::normalize(flat), Vectors::Up);
    // A share of the turn still left, not a fixed angle: at angularSpeed 360 and dt 0.1 it is 0.2,
    // so 18 degrees of a 90 degree turn. The clamp keeps a long frame from turning past the goal.
    const float step = std::clamp(angularSpeed * dt / 180.f, 0.f, 1.f);
    transform()->SetRotation(Slerp(transform()->rotation(), facing, step));
}

void NavMeshAgent::AfterStep(float dt) {
    NavMesh* m = mesh();
    if (!m) return;
    // Speed and size may be changed by the game at any time.
    const std::array<float, 4> wanted{speed, acceleration, radius, height};
    // Checked after the crowd has stepped, so a change takes effect from the next step.
    if (wanted != applied_) {
        m->SetAgentParams(agent_, ParamsOf(*this));
        applied_ = wanted;
    }
    const NavAgentState& st = m->Agent(agent_);
    placed_ = st.position;
    transform()->SetPosition(st.position);
    // Below 0.1 m/s the direction is mostly jitter, so the agent keeps its facing.
    if (glm::length(st.velocity) > 0.1f) Face(st.velocity, dt);
    // Arrived when close enough, or when it has come to a stop just short of the point (the
    // crowd keeps an agent its radius off the mesh's edge and off other agents).
    const bool close = st.remaining <= std::max(stoppingDistance, kArrived);
    // With stoppingDistance 0.5, radius 0.4 and speed 3.5, an agent within 0.9 m of the target and
    // slower than 0.35 m/s has stalled. The inner max keeps the limit at 0.01 m/s or more, so an
    // agent with speed 0 can still pass.
    const bool stalled = st.remaining <= stoppingDistance + radius &&
                         glm::length(st.velocity) < 0.1f * std::max(speed, 0.1f);
    // While the path is pending, `remaining` is only the straight distance and says nothing about
    // the walk, so arrival waits for the plan.
    if (hasDestination_ && !arrived_ && st.hasTarget && !st.pending && (close || stalled)) {
        m->StopAgent(agent_);
        arrived_ = true;
    }
}

// Without a mesh (a scene that has no walkable surface) the agent still gets where it is sent,
// in a straight line.
void NavMeshAgent::WalkStraight(float dt) {
    Transform* t = transform();
    const Vec3 to(destination_.x - t->position().x, 0, destination_.z - t->position().z);
    const float left = glm::length(to);
    // Also keeps the division below from dividing by zero.
    if (left <= 1e-4f) return;
    const Vec3 dir = to / left;
    // Never steps past the point: with 0.02 m left, speed 3.5 and dt 0.016 the step is 0.02, not
    // 0.056. Height is left as it was.
    t->SetPosition(t->position() + dir * std::min(left, speed * dt));
    Face(dir, dt);
}

void NavMeshAgent::Update() {
    // A bound agent is moved by its surface's Update through AfterStep; moving it here as well
    // would count the frame twice.
    if (agent_ >= 0 && surface_.Get()) return;
    if (!hasDestination_) return;
    // Tried every frame while unbound, so an agent dropped by a rebuild rejoins and sends its
    // destination again, unless it had already arrived.
    if (Bind()) {
        if (!arrived_) SetDestination(destination_);
        return;
    }
    WalkStraight(Time::deltaTime());
}

}  // namespace qv
