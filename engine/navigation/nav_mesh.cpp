/*
 * Traces solids into a walkable mesh with Recast, tile by tile, and uses Detour to find paths and
 * steer agents on it. Build sets the grid and height range, fills the tiles, then opens the query
 * and the crowd on that mesh; before a first Build, queries and agent calls return empty answers.
 * Adding or removing an obstacle remakes just the tiles its bounds reach, through a shared cache
 * keyed by the tile's input, and then puts stranded agents back on the ground. Update steps the
 * crowd and copies each active agent's state into an array that Agent reads, indexed by crowd
 * slot.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/navigation/nav_tile_cache.h"

namespace qv {

namespace {

// The one polygon flag in use: TraceTile sets it on polygons with a walkable area and the query
// filter asks for it.
constexpr unsigned short kWalkFlag = 1;
// Caps the polygons in one search and the points pulled from them; FindPath sizes its stack
// buffers by it.
constexpr int kMaxPathPolys = 256;
// Nodes one search may open. When they run out Detour returns a partial path, which FindPath then
// treats as not reached.
constexpr int kMaxQueryNodes = 4096;
/// Search boxes for "the mesh near this point", widened step by step (half sizes, x and z).
constexpr float kSearchSteps[] = {0.5f, 2, 8, 32};

// Height is left out: a point 3 above the mesh and 0.4 to the side counts as 0.4 away.
float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Recast and Detour take points as floats in a row, which is how glm lays out a Vec3. Given the
// first of an array of vertices, as in TraceTile, the pointer runs on through the rest. It lives
// no longer than `v`.
const float* Ptr(const Vec3& v) {
    return &v.x;
}

Vec3 ToVec(const float* f) {
    return {f[0], f[1], f[2]};
}

// These objects come from the libraries' own allocators and must go back through the matching free
// call, not `delete`. One overload per type lets a single alias hold them.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

// The smallest power of two not below `v`: 12 gives 16, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounded down, and 0 for anything below 2. Build passes a power of two, so there it is exact.
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v)
        ++r;
    return r;
}

/// The convex outline of a solid seen from above, as x, y, z triples (y unused).
void Footprint(const NavSolid& solid, std::vector<float>& out) {
    // A monotone chain hull: sort by x then z, walk one chain forward and the other back. Needs at
    // least one vertex; TileTouches holds back solids without triangles.
    std::vector<Vec2> pts;
    for (const Vec3& v : solid.vertices)
        pts.emplace_back(v.x, v.z);
    std::sort(pts.begin(), pts.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull(pts.size() * 2);
    size_t k = 0;
    // `<= 0` also drops repeated points and points along a straight edge. An upright box's eight
    // corners fall in pairs on four places, and four outline points come out.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // Starts from the last point but one, as the last is already on the hull. `lower` stops this
    // chain from popping points of the first.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The second chain ends on the starting point, so the repeat is dropped.
    hull.resize(k > 1 ? k - 1 : k);
    out.clear();
    for (const Vec2& p : hull)
        out.insert(out.end(), {p.x, 0, p.y});
}

/// The solid reaches into the tile's traced box (border included).
bool TileTouches(const rcConfig& cfg, const NavSolid& solid) {
    // Compared in x and z only; bounds that just meet count as touching. BuildTile's key and
    // TraceTile pick solids by this same test, so both see the same set.
    return !(solid.max.x < cfg.bmin[0] || solid.min.x > cfg.bmax[0] || solid.max.z < cfg.bmin[2] ||
             solid.min.z > cfg.bmax[2] || solid.triangles.empty());
}

}  // namespace

// Corner i takes its sides from its bits: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (101) is
// at +x, -y, +z. The face table below depends on this numbering.
NavSolid NavSolid::Box(const Mat4& m, const Vec3& center, const Vec3& size) {
    NavSolid s;
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local =
            center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        s.vertices.push_back(Vec3(m * glm::vec4(local, 1)));
    }
    const Vec3 mid = Vec3(m * glm::vec4(center, 1));
    // The six faces as corner quads; each is wound so its normal points out of the box, which
    // is what tells a floor (normal up) from a ceiling.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        const Vec3& a = s.vertices[size_t(f[0])];
        const Vec3& b = s.vertices[size_t(f[1])];
        const Vec3& c = s.vertices[size_t(f[2])];
        const Vec3 faceMid = (a + c) * 0.5f;
        // Tested on the transformed corners, so a matrix that mirrors still gives outward faces.
        // On an untransformed box the top quad 2, 3, 7, 6 first faces down, the dot product is
        // negative and its triangles are turned over.
        const bool outward = glm::dot(glm::cross(b - a, c - a), faceMid - mid) > 0;
        // Recast reads a triangle's top side from (b - a) x (c - a).
        if (outward)
            s.triangles.insert(s.triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
        else
            s.triangles.insert(s.triangles.end(), {f[0], f[2], f[1], f[0], f[3], f[2]});
    }
    s.RecalculateBounds();
    return s;
}

// Must run after the vertices change: tile choice and cutting heights read the bounds, not the
// vertices. With no vertices the old bounds stay.
void NavSolid::RecalculateBounds() {
    if (vertices.empty()) return;
    min = max = vertices[0];
    for (const Vec3& v : vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
}

// Holds the tracing input (settings, solids, obstacles), the grid, the Detour objects and the
// agent states copied out for callers.
struct NavMesh::Impl {
    NavMeshSettings settings;
    std::vector<NavSolid> solids;
    // Ordered by id, so the obstacles go into a tile's cache key in the same order each time.
    std::map<int, NavSolid> obstacles;
    int nextObstacle = 1;
    Vec3 origin{0, 0, 0};
    // Height range shared by the tiles, set by Build from its arguments and the solids.
    float yMin = 0, yMax = 0;
    int tilesX = 0, tilesZ = 0;
    float tileWidth = 0;
    // Counts BuildTile calls since the last Build began, including those answered from the cache.
    int tileBuilds = 0;
    // Goes up with each tile replaced and once more when Build succeeds. It is not reset, so a
    // caller who kept an old number can tell that the mesh has changed.
    uint32_t version = 0;
    // `false` switches off Recast's logging and timers.
    rcContext ctx{false};
    // The query and the crowd keep plain pointers to this mesh. Members are destroyed in reverse
    // order, so declared after it they go before it.
    RcPtr<dtNavMesh> nav;
    RcPtr<dtNavMeshQuery> query;
    RcPtr<dtCrowd> crowd;
    dtQueryFilter filter;
    // One state per crowd slot; the agent number given to callers is the index here and in the
    // crowd.
    std::vector<NavAgentState> agents = std::vector<NavAgentState>(kMaxAgents);
    std::vector<NavAgentParams> agentParams = std::vector<NavAgentParams>(kMaxAgents);

    // The agent's radius in whole cells plus 3 spare: radius 0.5 with cells of 0.2 gives 3 + 3 =
    // 6. A tile is traced this much wider on each side, so walls just past its edge erode it as
    // they erode its neighbour.
    int BorderCells() const { return int(std::ceil(settings.agentRadius / settings.cellSize)) + 3; }

    bool BuildTile(int tx, int tz);
    bool TraceTile(const rcConfig& cfg, int tx, int tz, std::vector<unsigned char>& tile);
    bool AddTile(const std::vector<unsigned char>& tile);
    void RebuildTilesUnder(const NavSolid& solid);
    void ReplaceStrandedAgents();
    dtPolyRef Nearest(const Vec3& p, float halfWidth, Vec3* onMesh) const;
    dtPolyRef NearestWidening(const Vec3& p, Vec3* onMesh) const;
    void FillState(int idx);
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kWalkFlag);
    impl_->filter.setExcludeFlags(0);
}

NavMesh::~NavMesh() = default;

bool NavMesh::built() const {
    return impl_->nav != nullptr;
}

const NavMeshSettings& NavMesh::settings() const {
    return impl_->settings;
}

int NavMesh::tileBuilds() const {
    return impl_->tileBuilds;
}

uint32_t NavMesh::version() const {
    return impl_->version;
}

// The old mesh is dropped first, so after a failure built() is false. Obstacles are not cleared:
// they keep their ids and are cut into the new tiles. A tile that can't be made leaves a gap
// without failing the build.
bool NavMesh::Build(const NavMeshSettings& settings, std::vector<NavSolid> solids, const Vec3& min,
                    const Vec3& max) {
    Impl& m = *impl_;
    m.nav.reset();
    m.query.reset();
    m.crowd.reset();
    m.settings = settings;
    m.solids = std::move(solids);
    m.tileBuilds = 0;
    m.tileWidth = float(settings.tileCells) * settings.cellSize;
    if (max.x <= min.x || max.z <= min.z || m.tileWidth <= 0) return false;
    m.origin = Vec3(min.x, 0, min.z);
    m.yMin = min.y;
    m.yMax = max.y;
    for (const NavSolid& s : m.solids) {
        m.yMin = std::min(m.yMin, s.min.y);
        m.yMax = std::max(m.yMax, s.max.y);
    }
    // Leaves headroom for an agent standing on the highest solid. Solids from 0 to 0.2 with agents
    // 2 tall give max(0.2, 2) + 2 = 4.
    m.yMax = std::max(m.yMax, m.yMin + settings.agentHeight) + settings.agentHeight;
    m.origin.y = m.yMin;
    // Rounded up, so the last column may reach past `max`: 50 across with tiles of 16 makes 4
    // tiles, 64 across.
    m.tilesX = int(std::ceil((max.x - min.x) / m.tileWidth));
    m.tilesZ = int(std::ceil((max.z - min.z) / m.tileWidth));

    // Detour packs tile, polygon and a reuse counter into a 32-bit reference and wants at least 10
    // bits for the counter, so tiles and polygons share 22. Twelve tiles round up to 16, or 4
    // bits, which leaves 18 bits: 262144 polygons a tile.
    const int tileBits = std::min(Log2(NextPow2(m.tilesX * m.tilesZ)), 14);
    dtNavMeshParams params{};
    params.orig[0] = m.origin.x;
    params.orig[1] = m.origin.y;
    params.orig[2] = m.origin.z;
    params.tileWidth = m.tileWidth;
    params.tileHeight = m.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    RcPtr<dtNavMesh> nav(dtAllocNavMesh());
    if (!nav || dtStatusFailed(nav->init(&params))) return false;
    // Handed over before the loop because BuildTile adds its tiles to `m.nav`.
    m.nav = std::move(nav);
    for (int tz = 0; tz < m.tilesZ; ++tz)
        for (int tx = 0; tx < m.tilesX; ++tx)
            m.BuildTile(tx, tz);

    m.query.reset(dtAllocNavMeshQuery());
    m.crowd.reset(dtAllocCrowd());
    if (!m.query || dtStatusFailed(m.query->init(m.nav.get(), kMaxQueryNodes)) || !m.crowd ||
        !m.crowd->init(kMaxAgents, settings.agentRadius, m.nav.get())) {
        m.nav.reset();
        return false;
    }
    // A light avoidance: a few townspeople need to pass each other, not a stadium crowd.
    dtObstacleAvoidanceParams avoid = *m.crowd->getObstacleAvoidanceParams(0);
    // Starts from the crowd's own set 0 and cheapens the sampling: 5 directions on 2 rings,
    // refined once. CrowdParams points its agents at this set.
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    m.crowd->setObstacleAvoidanceParams(0, &avoid);
    // The old crowd took its agents with it, so they must be added again; agent numbers from
    // before this Build no longer stand for them.
    for (NavAgentState& a : m.agents)
        a = NavAgentState{};
    ++m.version;
    return true;
}

// Replaces the tile at (tx, tz). The old one goes first, so if tracing or adding fails the place
// stays empty. A tile without any ground counts as success.
bool NavMesh::Impl::BuildTile(int tx, int tz) {
    const NavMeshSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the mesh does not promise room or steps
    // the agent lacks. With cells 0.5 high, a height of 1.75 becomes 4 cells and a climb of 0.75
    // becomes 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    // 12 world units counted in cells, 48 for cells of 0.25; longer outer edges are split.
    cfg.maxEdgeLen = int(12 / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // In cells: isolated patches under 64 cells are dropped, which is 4 square units with cells of
    // 0.25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileCells;
    cfg.borderSize = BorderCells();
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    const float border = float(cfg.borderSize) * s.cellSize;
    cfg.bmin[0] = origin.x + float(tx) * tileWidth - border;
    cfg.bmin[1] = yMin;
    cfg.bmin[2] = origin.z + float(tz) * tileWidth - border;
    cfg.bmax[0] = origin.x + float(tx + 1) * tileWidth + border;
    cfg.bmax[1] = yMax;
    cfg.bmax[2] = origin.z + float(tz + 1) * tileWidth + border;

    // On a first build no tile is here and the call does nothing. Otherwise the old one must go
    // before addTile, which refuses an occupied place. The mesh owns the tile's bytes and frees
    // them itself, hence the null pointers.
    nav->removeTile(nav->getTileRefAt(tx, tz, 0), nullptr, nullptr);
    ++tileBuilds;
    ++version;

    // Everything the tile is traced from, byte for byte: the same bytes trace the same tile.
    std::string key;
    auto put = [&key](const void* bytes, size_t n) {
        key.append(static_cast<const char*>(bytes), n);
    };
    // `cfg` holds these only in whole cells, while the tile stores them exactly. Radii of 0.45 and
    // 0.5 both make 2 cells of 0.25, yet their tiles differ.
    const float agent[3] = {s.agentHeight, s.agentRadius, s.agentMaxClimb};
    const int at[2] = {tx, tz};
    put(&cfg, sizeof cfg);
    put(agent, sizeof agent);
    put(at, sizeof at);
    // The counts go before the arrays so that one solid's bytes can't run into the next. The kind
    // letter matters because a low solid is traced by its faces while the same shape as an
    // obstacle is cut out.
    auto putSolid = [&](char kind, const NavSolid& solid) {
        const size_t counts[2] = {solid.vertices.size(), solid.triangles.size()};
        put(&kind, 1);
        put(counts, sizeof counts);
        put(&solid.min, sizeof solid.min);
        put(&solid.max, sizeof solid.max);
        put(solid.vertices.data(), solid.vertices.size() * sizeof(Vec3));
        put(solid.triangles.data(), solid.triangles.size() * sizeof(int));
    };
    for (const NavSolid& solid : solids)
        if (TileTouches(cfg, solid)) putSolid('s', solid);
    for (const auto& [id, solid] : obstacles)
        if (TileTouches(cfg, solid)) putSolid('o', solid);

    NavTileCache& cache = NavTileCache::Shared();
    if (std::optional<std::vector<unsigned char>> tile = cache.Find(key)) return AddTile(*tile);
    std::vector<unsigned char> tile;
    if (!TraceTile(cfg, tx, tz, tile)) return false;
    if (!AddTile(tile)) return false;
    // Kept only once the mesh has accepted it. An empty result is handed over like any other.
    cache.Keep(key, std::move(tile));
    return true;
}

// The mesh keeps and later frees its own block, so the bytes are copied into memory from Detour's
// allocator. If addTile fails, ownership has not passed and the block is freed here. No bytes
// means no ground, which is not an error.
bool NavMesh::Impl::AddTile(const std::vector<unsigned char>& tile) {
    if (tile.empty()) return true;
    auto* data = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::copy(tile.begin(), tile.end(), data);
    if (dtStatusFailed(nav->addTile(data, int(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return false;
    }
    return true;
}

// Runs Recast's stages in turn: faces to height spans, spans to a compact field, then regions,
// contours, polygons and the tile's bytes. It reads only what BuildTile put in the key and leaves
// the mesh alone; an input missing from the key would bring back wrong tiles. True with an empty
// `tile` means there is nothing to walk on.
bool NavMesh::Impl::TraceTile(const rcConfig& cfg, int tx, int tz,
                              std::vector<unsigned char>& tile) {
    const NavMeshSettings& s = settings;
    tile.clear();
    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf ||
        !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Low solids (ground, kerbs, plots) are traced from their faces; what stands taller than
    // an agent (houses, walls, a raised building) is cut out of the ground as its whole
    // footprint afterwards, since a box traced face by face would leave walkable floor inside.
    std::vector<unsigned char> areas;
    std::vector<int> tris;
    std::vector<const NavSolid*> cuts;
    auto touches = [&](const NavSolid& solid) { return TileTouches(cfg, solid); };
    for (const NavSolid& solid : solids) {
        if (!touches(solid)) continue;
        if (solid.max.y - solid.min.y > s.agentHeight) {
            // A cut solid is not rasterized at all, so its roof gives no floor either.
            cuts.push_back(&solid);
            continue;
        }
        // Faces looking down only add spans under the floor: half the tracing of a flat box.
        tris.clear();
        for (size_t t = 0; t + 2 < solid.triangles.size(); t += 3) {
            const Vec3& a = solid.vertices[size_t(solid.triangles[t])];
            const Vec3 n = glm::cross(solid.vertices[size_t(solid.triangles[t + 1])] - a,
                                      solid.vertices[size_t(solid.triangles[t + 2])] - a);
            // Skips faces whose normal is within 60 degrees of straight down, squared to avoid a
            // root. A normal of (0, -4, 0) gives 16 > 4 and is skipped; an upright wall has n.y =
            // 0 and stays.
            if (n.y < 0 && n.y * n.y > 0.25f * glm::dot(n, n)) continue;
            tris.insert(tris.end(), solid.triangles.begin() + long(t),
                        solid.triangles.begin() + long(t) + 3);
        }
        const int nt = int(tris.size() / 3);
        // Faces start as not walkable and the marking call raises only those within the slope
        // limit. The rest are still rasterized, as surfaces that block.
        areas.assign(size_t(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, Ptr(solid.vertices[0]),
                                int(solid.vertices.size()), tris.data(), nt, areas.data());
        rcRasterizeTriangles(&ctx, Ptr(solid.vertices[0]), int(solid.vertices.size()), tris.data(),
                             areas.data(), nt, *hf, cfg.walkableClimb);
    }
    // Obstacles are cut whatever their height, even one low enough to step onto.
    for (const auto& [id, solid] : obstacles)
        if (touches(solid)) cuts.push_back(&solid);

    // The first filter makes low steps walkable again and would undo the ledge filter's work, so
    // it must run before it. The other two take away spans beside a drop and spans without
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return false;
    // Cut before eroding, so the agents' clearance is kept round the cut as round any wall.
    std::vector<float> outline;
    for (const NavSolid* solid : cuts) {
        Footprint(*solid, outline);
        // Reaches a climb below the solid so that the ground under a slightly raised one is cut
        // too. A house whose base is 0.3 above the street, with a climb of 0.4, cuts from 0.1
        // under the street.
        rcMarkConvexPolyArea(&ctx, outline.data(), int(outline.size() / 3),
                             solid->min.y - s.agentMaxClimb, solid->max.y, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea))
        return false;
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    if (cset->nconts == 0) return true;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) || !dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh))
        return false;
    // No polygons is a good, empty answer. Too many vertices is a failure, as Detour numbers a
    // tile's vertices in 16 bits.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return pmesh->npolys == 0;
    // Queries ignore polygons whose flags are zero.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    // Detour calls the second ground axis y; here it is z.
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds. Those in `cfg` still include it and
    // would shift the tile by its width.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return false;
    // Copied into a plain vector so that the cache can hold it apart from the block the mesh will
    // own.
    tile.assign(data, data + size);
    dtFree(data);
    return true;
}

// The caller must have changed `obstacles` already, since the tiles are traced from it. Without a
// mesh nothing is done, and the next Build picks the change up.
void NavMesh::Impl::RebuildTilesUnder(const NavSolid& solid) {
    if (!nav) return;
    const float border = float(BorderCells()) * settings.cellSize;
    auto range = [&](float lo, float hi, float org, int count, int& a, int& b) {
        // Widened by the border, because a solid just outside a tile still shapes its edge. With
        // tiles of 16, a border of 1.5 and origin 0, a solid from 17 to 20 gives floor(15.5 / 16)
        // = 0 to floor(21.5 / 16) = 1. Clamping leaves an empty range for a solid off the grid.
        a = std::max(0, int(std::floor((lo - border - org) / tileWidth)));
        b = std::min(count - 1, int(std::floor((hi + border - org) / tileWidth)));
    };
    int x0, x1, z0, z1;
    range(solid.min.x, solid.max.x, origin.x, tilesX, x0, x1);
    range(solid.min.z, solid.max.z, origin.z, tilesZ, z0, z1);
    for (int tz = z0; tz <= z1; ++tz)
        for (int tx = x0; tx <= x1; ++tx)
            BuildTile(tx, tz);
    ReplaceStrandedAgents();
}

// An agent whose ground was just cut away (a building rose where it stood) would stand off the
// mesh for good; it is put back on the nearest ground and keeps going where it was going.
void NavMesh::Impl::ReplaceStrandedAgents() {
    if (!crowd) return;
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(i);
        if (!ag || !ag->active) continue;
        const Vec3 pos = ToVec(ag->npos);
        Vec3 near;
        // Ground within one cell means the agent still stands on the mesh and is left alone.
        if (Nearest(pos, settings.cellSize, &near) && FlatDistance(near, pos) < settings.cellSize)
            continue;
        Vec3 ground;
        if (!NearestWidening(pos, &ground)) continue;
        const bool hadTarget = agents[size_t(i)].hasTarget;
        const Vec3 target = agents[size_t(i)].target;
        // Copied, because `ag` points into the slot that is about to be freed.
        dtCrowdAgentParams params = ag->params;
        crowd->removeAgent(i);
        const int again = crowd->addAgent(Ptr(ground), &params);
        // The crowd hands back the slot it just freed.
        if (again != i) continue;
        FillState(i);
        if (hadTarget) {
            Vec3 onMesh;
            if (dtPolyRef ref = Nearest(target, settings.agentRadius * 2, &onMesh)) {
                crowd->requestMoveTarget(i, ref, Ptr(onMesh));
                agents[size_t(i)].hasTarget = true;
                agents[size_t(i)].target = onMesh;
            }
        }
    }
}

// Returns 0, Detour's null reference, when there is no query or no polygon, and `onMesh` is then
// left as it was. The box reaches an agent's height up and down. `p` and `onMesh` may be the same
// vector, since the result is written last.
dtPolyRef NavMesh::Impl::Nearest(const Vec3& p, float halfWidth, Vec3* onMesh) const {
    if (!query) return 0;
    const float ext[3] = {halfWidth, settings.agentHeight, halfWidth};
    dtPolyRef ref = 0;
    float point[3];
    if (dtStatusFailed(query->findNearestPoly(Ptr(p), ext, &filter, &ref, point)) || !ref) return 0;
    if (onMesh) *onMesh = ToVec(point);
    return ref;
}

// The library answers with the nearest of the polygons whose boxes meet the search box, which
// may lie outside it; only a point inside the box is surely the nearest of all.
dtPolyRef NavMesh::Impl::NearestWidening(const Vec3& p, Vec3* onMesh) const {
    dtPolyRef best = 0;
    Vec3 bestPoint{0, 0, 0};
    // Only the width grows; the height searched stays the same at each step.
    for (float w : kSearchSteps) {
        Vec3 point;
        const dtPolyRef ref = Nearest(p, w, &point);
        if (!ref) continue;
        best = ref;
        bestPoint = point;
        // With ground 3 away, the box of 8 finds it and ends the search. A narrower box may
        // already have met a large polygon whose point lies outside it; that answer is kept only
        // until a wider box gives another.
        if (FlatDistance(point, p) <= w) break;
    }
    if (best && onMesh) *onMesh = bestPoint;
    return best;
}

// The solid's bounds must be up to date, as they choose the tiles to remake. Ids start at 1 and
// are not used again.
int NavMesh::AddObstacle(NavSolid solid) {
    Impl& m = *impl_;
    const int id = m.nextObstacle++;
    const NavSolid& stored = m.obstacles.emplace(id, std::move(solid)).first->second;
    m.RebuildTilesUnder(stored);
    return id;
}

void NavMesh::RemoveObstacle(int id) {
    Impl& m = *impl_;
    auto it = m.obstacles.find(id);
    if (it == m.obstacles.end()) return;
    // Moved out and erased first: the tiles must be traced without it, yet its bounds are still
    // needed to find them.
    const NavSolid solid = std::move(it->second);
    m.obstacles.erase(it);
    m.RebuildTilesUnder(solid);
}

// Unlike the path calls this does not widen its search. The distance is checked again because the
// nearest polygon's point may lie outside the box; on failure `out` is left alone.
bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const {
    Vec3 found;
    if (!impl_->Nearest(point, maxDistance, &found) || FlatDistance(found, point) > maxDistance)
        return false;
    out = found;
    return true;
}

// Both ends are first moved onto the mesh. If `to` can't be reached, the path leads to the nearest
// reachable point found and `complete` is false. True means `points` holds at least one point; on
// an early failure `complete` is not written.
bool NavMesh::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& points,
                       bool* complete) const {
    const Impl& m = *impl_;
    points.clear();
    Vec3 start, end;
    const dtPolyRef startRef = m.NearestWidening(from, &start);
    const dtPolyRef endRef = m.NearestWidening(to, &end);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, Ptr(start), Ptr(end), &m.filter, polys,
                                         &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    // A partial search ends at some other polygon, so the last reference tells whether the goal
    // was met.
    const bool reached = polys[count - 1] == endRef;
    if (!reached) {
        // The search stopped at the polygon it judged nearest; the reachable ground round it
        // may come nearer still (round the corner of a walled yard).
        dtPolyRef last = polys[count - 1];
        m.query->closestPointOnPoly(last, Ptr(to), &end.x, nullptr);
        // Large polygons meet their neighbours far from the point, so the search reaches out
        // well past the distance to beat.
        dtPolyRef around[kMaxPathPolys * 2];
        int n = 0;
        // An end 3 short of the goal searches a radius of 3 * 2 + 1 = 7. Polygons are found by
        // walking from `last` through shared edges, so whichever wins is connected to it.
        m.query->findPolysAroundCircle(last, Ptr(to), FlatDistance(end, to) * 2 + 1, &m.filter,
                                       around, nullptr, nullptr, &n, kMaxPathPolys * 2);
        dtPolyRef best = last;
        for (int i = 0; i < n; ++i) {
            Vec3 c;
            m.query->closestPointOnPoly(around[i], Ptr(to), &c.x, nullptr);
            // The small margin keeps equal distances from causing a second search.
            if (FlatDistance(c, to) < FlatDistance(end, to) - 1e-3f) {
                end = c;
                best = around[i];
            }
        }
        // The polygons must end at the one that holds `end`, so the path is searched again when
        // another polygon won.
        if (best != last &&
            dtStatusFailed(m.query->findPath(startRef, best, Ptr(start), Ptr(end), &m.filter, polys,
                                             &count, kMaxPathPolys)))
            return false;
    }
    if (complete) *complete = reached;
    float straight[kMaxPathPolys * 3];
    int n = 0;
    // Pulls the run of polygons tight into the start, the corners and the end.
    m.query->findStraightPath(Ptr(start), Ptr(end), polys, count, straight, nullptr, nullptr, &n,
                              kMaxPathPolys);
    for (int i = 0; i < n; ++i)
        points.push_back(ToVec(&straight[i * 3]));
    return n > 0;
}

// `out` is set even when the point can't be reached, to the closest place that can. `reachable` is
// settled before `out` is pulled in from the edges, so the clearance does not affect it.
bool NavMesh::ClosestReachable(const Vec3& from, const Vec3& to, float clearance, Vec3& out,
                               bool& reachable) const {
    const Impl& m = *impl_;
    std::vector<Vec3> path;
    bool complete = false;
    if (!FindPath(from, to, path, &complete)) return false;
    out = path.back();
    // A complete path is not enough, since FindPath moves the goal onto the mesh first. A point 2
    // inside a house gets a full path to the ground beside it, but 2 is more than the agent's
    // radius, so it is not reachable.
    reachable = complete && FlatDistance(out, to) <= m.settings.agentRadius &&
                std::abs(out.y - to.y) <= m.settings.agentHeight;
    // Agents keep their radius off the mesh's edge, so a point on the edge is never quite
    // reached; it is taken in by that much: away from the asked point when that lies off the
    // mesh, then away from the nearest wall (twice, for a point in a corner).
    const Vec3 inward(out.x - to.x, 0, out.z - to.z);
    // Closer than 0.05 the point counts as on the mesh; the direction would mean little, and a
    // zero vector can't be normalized.
    if (clearance > 0 && glm::length(inward) > 0.05f) {
        Vec3 moved = out + glm::normalize(inward) * (clearance + 0.02f);
        // The shifted point may have left the mesh in a narrow place, so it is fitted again; with
        // no ground near, `out` stays.
        if (m.Nearest(moved, clearance, &moved)) out = moved;
    }
    for (int pass = 0; pass < 2 && clearance > 0; ++pass) {
        Vec3 on;
        const dtPolyRef ref = m.Nearest(out, m.settings.cellSize, &on);
        if (!ref) break;
        // With no wall within the clearance the library leaves the hit point as it found it
        // (and turns the normal from it); set, they never carry the stack's old bytes.
        float hitDist = 0;
        Vec3 hitPos = on, hitNormal{0, 0, 0};
        if (dtStatusFailed(m.query->findDistanceToWall(ref, Ptr(on), clearance, &m.filter, &hitDist,
                                                       &hitPos.x, &hitNormal.x)) ||
            hitDist >= clearance)
            break;
        // The normal points from the wall to the point. With a clearance of 0.5 and the wall 0.1
        // away it moves 0.42, ending 0.52 off, so on open ground the next pass sees only other
        // walls.
        Vec3 moved = on + hitNormal * (clearance - hitDist + 0.02f);
        if (!m.Nearest(moved, clearance, &moved)) break;
        out = moved;
    }
    return true;
}

// Gives three points per triangle, and an empty list when nothing is built.
void NavMesh::Triangles(std::vector<Vec3>& out) const {
    out.clear();
    const dtNavMesh* nav = impl_->nav.get();
    if (!nav) return;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        // The mesh has a fixed number of tile slots; an unused one has no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int j = 0; j < pd.triCount; ++j) {
                // Four bytes per triangle: three vertex numbers and edge flags. A number below the
                // polygon's corner count is one of its own corners; a higher one is a detail
                // vertex. With 4 corners, number 5 is detail vertex `vertBase` + 1.
                const unsigned char* t = &tile->detailTris[(pd.triBase + unsigned(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    const float* v =
                        t[k] < poly.vertCount
                            ? &tile->verts[poly.verts[t[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    out.push_back(ToVec(v));
                }
            }
        }
    }
}

namespace {

dtCrowdAgentParams CrowdParams(const NavAgentParams& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.maxAcceleration;
    p.maxSpeed = a.maxSpeed;
    // Scales with the agent: a radius of 0.5 looks for neighbours and walls within 3.
    p.collisionQueryRange = a.radius * 6;
    p.pathOptimizationRange = a.radius * 30;
    p.separationWeight = a.separationWeight;
    // Paths are string-pulled every frame and their polygons re-planned now and then; the
    // per-frame shortcut ray is left out (a tenth of a crowd frame for little gain on open
    // streets). Avoidance is switched per agent in Update.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Set 0 is the one Build tunes. Filter 0 belongs to the crowd and is separate from the filter
    // our own queries use.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

}  // namespace

// Returns the crowd slot as the agent's number, or -1 without a mesh, without ground near or when
// the crowd is full. The agent starts on the nearest ground, not exactly at `position`.
int NavMesh::AddAgent(const Vec3& position, const NavAgentParams& params) {
    Impl& m = *impl_;
    if (!m.crowd) return -1;
    Vec3 ground;
    if (!m.NearestWidening(position, &ground)) return -1;
    NavAgentParams clamped = params;
    // The mesh keeps this radius clear of walls and the crowd was set up for it, so a wider agent
    // is narrowed: 0.8 on a mesh made for 0.5 becomes 0.5.
    clamped.radius = std::min(params.radius, m.settings.agentRadius);
    const dtCrowdAgentParams p = CrowdParams(clamped);
    const int idx = m.crowd->addAgent(Ptr(ground), &p);
    if (idx < 0) return -1;
    // The slot may have served another agent. Its old state must go before FillState, which reads
    // `hasTarget`.
    m.agents[size_t(idx)] = NavAgentState{};
    m.agentParams[size_t(idx)] = clamped;
    m.FillState(idx);
    return idx;
}

// The number becomes free and a later AddAgent may give it to someone else.
void NavMesh::RemoveAgent(int agent) {
    Impl& m = *impl_;
    if (!m.crowd || agent < 0 || agent >= kMaxAgents) return;
    m.crowd->removeAgent(agent);
    m.agents[size_t(agent)] = NavAgentState{};
}

void NavMesh::SetAgentParams(int agent, const NavAgentParams& params) {
    Impl& m = *impl_;
    if (!m.crowd || agent < 0 || agent >= kMaxAgents) return;
    NavAgentParams clamped = params;
    clamped.radius = std::min(params.radius, m.settings.agentRadius);
    m.agentParams[size_t(agent)] = clamped;
    // CrowdParams switches avoidance on again; the next Update turns it off if nobody is near.
    const dtCrowdAgentParams p = CrowdParams(clamped);
    m.crowd->updateAgentParameters(agent, &p);
}

// Sends the agent to the ground nearest `point`, so `target` may differ from what was asked. On
// failure the earlier target stays.
bool NavMesh::SetAgentTarget(int agent, const Vec3& point) {
    Impl& m = *impl_;
    if (!m.crowd || agent < 0 || agent >= kMaxAgents) return false;
    Vec3 onMesh;
    const dtPolyRef ref = m.NearestWidening(point, &onMesh);
    if (!ref || !m.crowd->requestMoveTarget(agent, ref, Ptr(onMesh))) return false;
    NavAgentState& a = m.agents[size_t(agent)];
    a.hasTarget = true;
    a.pending = true;
    a.target = onMesh;
    // A straight line for now; FillState measures along the path once the crowd has one.
    a.remaining = FlatDistance(a.position, onMesh);
    a.corners.clear();
    return true;
}

// The agent keeps its slot. Its velocity and remaining distance catch up in the next Update.
void NavMesh::StopAgent(int agent) {
    Impl& m = *impl_;
    if (!m.crowd || agent < 0 || agent >= kMaxAgents) return;
    m.crowd->resetMoveTarget(agent);
    NavAgentState& a = m.agents[size_t(agent)];
    a.hasTarget = false;
    a.pending = false;
    a.corners.clear();
}

// Copies one crowd slot into the state callers see. `hasTarget` and `target` are set elsewhere and
// only read here; an inactive slot leaves the state alone.
void NavMesh::Impl::FillState(int idx) {
    const dtCrowdAgent* ag = crowd->getAgent(idx);
    NavAgentState& a = agents[size_t(idx)];
    if (!ag || !ag->active) return;
    a.position = ToVec(ag->npos);
    a.velocity = ToVec(ag->vel);
    a.corners.clear();
    if (!a.hasTarget) {
        a.remaining = 0;
        return;
    }
    a.pending = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // No corners to measure along yet, so the straight line stands in.
    if (a.pending || ag->ncorners == 0) {
        a.remaining = FlatDistance(a.position, a.target);
        return;
    }
    float d = 0;
    Vec3 at = a.position;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
        d += FlatDistance(at, c);
        a.corners.push_back(c);
        at = c;
    }
    // The corners are the next few turns; past the last one the rest is at least a straight
    // line to the target.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += FlatDistance(at, a.target);
    a.remaining = d;
}

// A step of zero or less changes nothing, so agents keep their last state while time stands still.
// States are copied after the crowd has moved.
void NavMesh::Update(float dt) {
    Impl& m = *impl_;
    if (!m.crowd || dt <= 0) return;
    m.crowd->update(dt, nullptr);
    for (int i = 0; i < m.crowd->getAgentCount(); ++i) {
        const dtCrowdAgent* ag = m.crowd->getAgent(i);
        if (!ag || !ag->active) continue;
        m.FillState(i);
        // Steering round others is the dearest part of a crowd frame; an agent with nobody
        // near follows its path, which already keeps clear of walls.
        const bool avoid = ag->nneis > 0;
        if (avoid != bool(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) {
            dtCrowdAgentParams p = ag->params;
            // The two are known to differ here, so flipping the bit sets it right. It takes effect
            // in the next step, as the neighbours were counted in this one.
            p.updateFlags ^= DT_CROWD_OBSTACLE_AVOIDANCE;
            m.crowd->updateAgentParameters(i, &p);
        }
    }
}

// A number out of range gets a shared default state, so the reference is valid either way. For a
// real slot it refers to the live entry, whose contents change with each Update.
const NavAgentState& NavMesh::Agent(int agent) const {
    static const NavAgentState none;
    if (agent < 0 || agent >= kMaxAgents) return none;
    return impl_->agents[size_t(agent)];
}

int NavMesh::agentCount() const {
    const Impl& m = *impl_;
    if (!m.crowd) return 0;
    int n = 0;
    // The crowd's own count is of slots, used or not, so the active ones are counted here.
    for (int i = 0; i < m.crowd->getAgentCount(); ++i)
        if (const dtCrowdAgent* ag = m.crowd->getAgent(i); ag && ag->active) ++n;
    return n;
}

}  // namespace qv
