#pragma once
// A navigation mesh over a piece of world and the crowd of agents walking it. The mesh is cut
// into square tiles; a solid that appears or goes away at run time rebuilds only the tiles it
// touches, at once, so agents route round it in the same frame. No path-finding library type
// shows here: the library sits behind Impl.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"

namespace qv {

/// Sizes the mesh is built for, in metres and degrees.
struct NavMeshSettings {
    /// Horizontal cell of the voxel grid the mesh is traced from.
    float cellSize = 0.4f;
    float cellHeight = 0.1f;
    /// The widest agent: the mesh keeps this far from every wall.
    float agentRadius = 0.5f;
    float agentHeight = 2;
    /// Highest step an agent walks up (a kerb).
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;
    /// Cells along a tile's side.
    int tileCells = 48;
};

/// A solid of the world: triangles in world space (three indices each).
struct NavSolid {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    /// The box of `size` round `center` in the space of `localToWorld`.
    static NavSolid Box(const Mat4& localToWorld, const Vec3& center, const Vec3& size);
    void RecalculateBounds();
};

/// How an agent moves; `radius` at most the settings' agentRadius.
struct NavAgentParams {
    float radius = 0.4f;
    float height = 2;
    float maxSpeed = 3.5f;
    float maxAcceleration = 8;
    /// How hard it keeps away from other agents.
    float separationWeight = 2;
};

/// What an agent is doing after the last Update.
struct NavAgentState {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    /// Where it is heading: the requested point, or the nearest reachable one.
    Vec3 target{0, 0, 0};
    bool hasTarget = false;
    /// The path is asked for but not planned yet.
    bool pending = false;
    /// Distance along the path still to walk (straight to the target while pending).
    float remaining = 0;
    /// The next turns of the path, up to the target when it is near.
    std::vector<Vec3> corners;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds every tile over the area from `min` to `max` (x and z) from the static solids.
    /// False when the area is empty or the library refuses it.
    bool Build(const NavMeshSettings& settings, std::vector<NavSolid> solids, const Vec3& min,
               const Vec3& max);
    bool built() const;
    const NavMeshSettings& settings() const;

    /// A solid that comes and goes (a building raised at run time); the touched tiles are
    /// rebuilt before these return. The id is for RemoveObstacle.
    int AddObstacle(NavSolid solid);
    void RemoveObstacle(int id);
    /// Tiles built since Build, the first build included (for tests and the debug view).
    int tileBuilds() const;
    /// Bumped whenever any tile changes.
    uint32_t version() const;

    /// The nearest point of the mesh within `maxDistance` horizontally of `point`.
    bool SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const;
    /// The walk from `from` to `to` as a polyline; false when either end is off the mesh.
    /// `complete` tells whether it reaches `to` or stops at the nearest reachable point.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& points,
                  bool* complete = nullptr) const;
    /// Every polygon of the mesh as triangles (three points each), for drawing.
    void Triangles(std::vector<Vec3>& out) const;

    // --- The crowd ---
    /// -1 when the crowd is full or `position` is far from the mesh.
    int AddAgent(const Vec3& position, const NavAgentParams& params);
    void RemoveAgent(int agent);
    void SetAgentParams(int agent, const NavAgentParams& params);
    /// Sends the agent to `point` (already on the mesh, see ClosestReachable).
    bool SetAgentTarget(int agent, const Vec3& point);
    void StopAgent(int agent);
    /// Moves every agent by `dt` seconds: path following, separation, avoidance.
    void Update(float dt);
    const NavAgentState& Agent(int agent) const;
    int agentCount() const;

    /// The point of the mesh an agent at `from` can reach that is nearest to `to`, kept
    /// `clearance` off the mesh's edge; `reachable` says whether that is `to` itself (within
    /// the agents' radius).
    bool ClosestReachable(const Vec3& from, const Vec3& to, float clearance, Vec3& out,
                          bool& reachable) const;

    static constexpr int kMaxAgents = 128;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
