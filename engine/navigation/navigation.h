#pragma once
// Walking on a navigation mesh, as components:
// - NavMeshSurface: the walkable area under an object, built from the solid colliders below it
//   (ground, streets, plots are walked on; houses, walls, trunks stand in the way). Built on the
//   first need, so a hidden map costs nothing until someone walks on it.
// - NavMeshObstacle: a box that cuts the mesh while it is enabled (a building raised at run
//   time). Its tiles are rebuilt in the frame it appears or goes.
// - NavMeshAgent: walks its object to a destination over the mesh, keeping clear of walls and
//   of other agents, and keeps it on the mesh.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {

class GameObject;
class NavMesh;
class NavMeshAgent;

class NavMeshSurface : public Component {
    QV_COMPONENT(NavMeshSurface)
public:
    NavMeshSurface();
    /// A copy has the settings and builds its own mesh.
    NavMeshSurface(const NavMeshSurface& other);
    ~NavMeshSurface() override;

    /// Horizontal voxel size the mesh is traced at (smaller is finer and slower to build).
    float cellSize = 0.4f;
    /// The widest agent walking here: the mesh keeps this far from walls.
    float agentRadius = 0.5f;
    float agentHeight = 2;
    /// The highest kerb an agent steps up.
    float agentMaxClimb = 0.4f;
    /// Cells along a tile's side; a change at run time rebuilds whole tiles.
    int tileCells = 48;

    /// Draws the mesh and the agents' paths (the development overlay switches it on).
    static bool showDebug;

    /// Builds (or rebuilds) the mesh now. False when there is nothing to walk on.
    bool Build();
    /// The built mesh, building it first if needed; none when nothing is walkable.
    NavMesh* navMesh();
    bool built() const;
    /// The enabled surface whose area holds `point` (built on the way), or none.
    static NavMeshSurface* Find(const Vec3& point);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    bool Covers(const Vec3& point) const;
    void Unbind(NavMeshAgent* agent);
    void DrawDebug();
    void DropDebug();

    std::unique_ptr<NavMesh> mesh_;
    bool tried_ = false;
    Vec3 min_{0, 0, 0};
    Vec3 max_{0, 0, 0};
    std::vector<NavMeshAgent*> agents_;
    Handle<GameObject> debugMesh_;
    Handle<GameObject> debugPaths_;
    uint32_t debugVersion_ = 0;
};

class NavMeshObstacle : public Component {
    QV_COMPONENT(NavMeshObstacle)
public:
    NavMeshObstacle() = default;
    /// A copy has the box and cuts nothing until it is enabled.
    NavMeshObstacle(const NavMeshObstacle& other);

    /// The box, in this object's space.
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSurface;
    struct Cut {
        Handle<NavMeshSurface> surface;
        int id;
    };
    /// Cuts the mesh of `surface` if this box lies on it.
    void CutInto(NavMeshSurface& surface);
    std::vector<Cut> cuts_;
};

class NavMeshAgent : public Component {
    QV_COMPONENT(NavMeshAgent)
public:
    NavMeshAgent() = default;
    /// A copy walks the same way but has no place on a mesh and no destination yet.
    NavMeshAgent(const NavMeshAgent& other);

    /// Top speed, metres per second.
    float speed = 3.5f;
    /// Degrees per second of turning to face where it walks.
    float angularSpeed = 540;
    /// Metres per second per second, speeding up and slowing down.
    float acceleration = 8;
    /// Close enough to the destination: the agent stops there.
    float stoppingDistance = 0;
    /// Its room among other agents.
    float radius = 0.4f;
    float height = 2;

    /// Walks to `point`, or to the nearest point it can reach (said once in the log). False
    /// when there is no mesh under the agent to walk on.
    bool SetDestination(const Vec3& point);
    /// Where it is walking to (the nearest reachable point when the asked one is not).
    const Vec3& destination() const { return destination_; }
    bool hasPath() const { return hasDestination_; }
    /// The path is asked for and not planned yet.
    bool pathPending() const;
    /// Distance along the path still to walk; 0 without a destination.
    float remainingDistance() const;
    Vec3 velocity() const;
    /// The next turns of the path (up to four), for drawing.
    std::vector<Vec3> corners() const;
    /// Standing on a built mesh.
    bool isOnNavMesh() const { return agent_ >= 0; }
    /// Forgets the destination and slows to a stop.
    void ResetPath();
    /// Moves to `point` (onto the mesh near it) at once, keeping the destination.
    bool Warp(const Vec3& point);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class NavMeshSurface;
    bool Bind();
    void Unbind();
    void ApplyParams();
    /// After the crowd moved: follow it, face the walk, stop on arrival.
    void AfterStep(float dt);
    void WalkStraight(float dt);
    void Face(const Vec3& direction, float dt);
    NavMesh* mesh() const;

    Handle<NavMeshSurface> surface_;
    int agent_ = -1;
    Vec3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool warnedNoMesh_ = false;
    Vec3 placed_{0, 0, 0};
    /// Speed, acceleration, radius and height the crowd has.
    std::array<float, 4> applied_{};
    /// Unreachable points already told of in the log.
    std::vector<Vec3> reported_;
};

/// Registers the navigation components by class name (once per process).
void RegisterNavigationTypes();

}  // namespace qv
