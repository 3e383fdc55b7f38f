#pragma once
// The solid road: a polyline of control points (local space) turned into a smooth centre line
// sampled every half unit, a slab mesh along it with holes where water pools sit, and the props
// of the part placed by their distance along it.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/level/road_creator/path.h"
#include "game/level/road_part.h"

namespace qv {
class MeshFilter;
struct Mesh;
}  // namespace qv

namespace game {
class Element;
}

namespace game::RoadCreator {

class SolidRoad : public RoadPart {
    QV_COMPONENT(SolidRoad)
public:
    static constexpr int RESOLUTION = 10;
    /// World units between centre-line samples.
    static constexpr float SPACING = 0.5f;
    /// Tag of the children that cut a hole in the top surface.
    static constexpr const char* WaterPoolTag = "WaterPool";

    /// Fraction of each segment, at both ends, replaced by a corner curve (clamped to 0..1).
    float smooth = 0.2f;
    /// The control polyline in local space; at least two points.
    std::vector<qv::Vec3> points;
    /// Depth of the slab below the top surface.
    float thickness = 5;
    /// Sub-paths of the last sampling, in order (grows with each rebuild).
    std::vector<std::shared_ptr<Path>> paths;
    float length = 0;
    std::vector<qv::Vec3> evenlySpacedPoints;
    std::vector<qv::Vec3> tangents;
    std::vector<qv::Vec3> normals;
    qv::Vec3 leftPoint{0, 0, 0}, rightPoint{0, 0, 0};
    bool startPoint = true, endPoint = false;
    qv::Vec3 currentDirection{0, 0, 0};
    qv::Handle<qv::MeshFilter> meshFilter;
    std::vector<qv::Handle<Element>> elements;
    bool Initialized = false;
    float segmentLength = 0, percentBetweenIndices = 0;
    int indexAtTime = 0;
    qv::Vec3 _dirStart{0, 0, 0}, _dirEnd{0, 0, 0};

    void Awake() override;

    /// Builds the mesh, places the elements, initialises them and marks the part built.
    void Init() override;
    /// The same for the scene editor: build, mark, then place.
    void InitEditor();
    /// Samples the centre line and puts a new slab mesh into the mesh holder (and the collider).
    void CreateRoad();
    void CalculateEvenlySpacedPoints();
    /// The slab: 8 vertices per sample plus a 4-vertex front cap; sub-mesh 0 the top surface
    /// (with the cap), 1 the side walls, 2 empty.
    std::shared_ptr<qv::Mesh> CreateRoadMesh();
    void RefreshElements();
    /// Whether sample `i` lies inside one of the part's water pools.
    bool IsWaterPoolContainPosZ(int i) const;

    float Length() const override { return length; }
    qv::Vec3 EndPoint() const override;
    qv::Vec3 OutDirection() const override;
    bool IsAirLine() const override { return false; }
    qv::Vec3 GetPointAtTime(float t) override;
    qv::Quat GetDirectionAtTime(float t) override;

private:
    void AppendPath(const Path& path);
    void RecomputeDirection();
    void UpdateCollider(const qv::Mesh& mesh);
};

}  // namespace game::RoadCreator
