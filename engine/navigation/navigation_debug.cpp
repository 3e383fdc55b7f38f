// The development view of a walkable area: the mesh as a see-through sheet just above the
// ground and each agent's path to its destination as a ribbon.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace qv {

namespace {

constexpr float kSheetLift = 0.06f;
constexpr float kPathLift = 0.12f;
constexpr float kPathHalfWidth = 0.22f;

// Makes the object on the first call and again whenever the handle no longer yields one, so
// DrawDebug can ask for it on each call. The name and colour count only when it is made.
GameObject* DebugObject(Handle<GameObject>& handle, const char* name, const Color& color) {
    if (GameObject* go = handle.Get()) return go;
    GameObject* go = GameObject::Create(name);
    auto* filter = go->AddComponent<MeshFilter>();
    filter->mesh = std::make_shared<Mesh>();
    // DrawDebug writes to subMeshes[0] unchecked, so that slot has to exist from the start.
    filter->mesh->subMeshes.resize(1);
    auto material = Material::Make(color, /*lit=*/false, /*flat=*/false);
    material->transparent = true;
    material->doubleSided = true;
    material->fog = false;
    go->AddComponent<MeshRenderer>()->SetMaterial(material);
    handle = Handle<GameObject>(go);
    return go;
}

Mesh& MeshOf(GameObject* go) {
    return *go->GetComponent<MeshFilter>()->mesh;
}

// Call it after the last change to the positions: it gives each vertex one normal and takes the
// bounds from them.
void Finish(Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vectors::Up);
    mesh.RecalculateBounds();
    ++mesh.version;
}

}  // namespace

void NavMeshSurface::DrawDebug() {
    GameObject* sheet = DebugObject(debugMesh_, "NavMeshDebug", Color(0.2f, 0.75f, 1, 0.35f));
    // The sheet is refilled only when the mesh has a new version. The empty test catches a sheet
    // that was just made while the version stayed the same, as after DropDebug, which leaves
    // debugVersion_ alone.
    if (debugVersion_ != mesh_->version() || MeshOf(sheet).positions.empty()) {
        debugVersion_ = mesh_->version();
        Mesh& mesh = MeshOf(sheet);
        mesh_->Triangles(mesh.positions);
        std::vector<uint32_t>& idx = mesh.subMeshes[0];
        idx.clear();
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            mesh.positions[i].y += kSheetLift;
            idx.push_back(uint32_t(i));
        }
        Finish(mesh);
    }

    GameObject* ribbons = DebugObject(debugPaths_, "NavPathsDebug", Color(1, 0.3f, 0.05f, 1));
    Mesh& mesh = MeshOf(ribbons);
    mesh.positions.clear();
    std::vector<uint32_t>& idx = mesh.subMeshes[0];
    idx.clear();
    std::vector<Vec3> path;
    for (NavMeshAgent* agent : agents_) {
        if (!agent->hasPath() || agent->remainingDistance() <= 0) continue;
        // corners() stops at four turns, so the whole path is searched again here, for each
        // walking agent on each call.
        if (!mesh_->FindPath(agent->transform()->position(), agent->destination(), path)) continue;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const Vec3 a = path[i] + Vec3(0, kPathLift, 0);
            const Vec3 b = path[i + 1] + Vec3(0, kPathLift, 0);
            Vec3 along(b.x - a.x, 0, b.z - a.z);
            // A piece with no level length has no direction, and normalizing it would divide by
            // zero.
            if (glm::length(along) < 1e-4f) continue;
            along = glm::normalize(along);
            // Level and at right angles to the walk: along (1, 0, 0) gives side (0, 0, 0.22), a
            // ribbon 0.44 wide.
            const Vec3 side = Vec3(-along.z, 0, along.x) * kPathHalfWidth;
            // Taken before the four corners go in, so the indices point at this quad: the second
            // piece has base 4 and triangles 4, 5, 6 and 4, 6, 7.
            const auto base = uint32_t(mesh.positions.size());
            mesh.positions.insert(mesh.positions.end(), {a - side, a + side, b + side, b - side});
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    Finish(mesh);
}

void NavMeshSurface::DropDebug() {
    for (Handle<GameObject>* h : {&debugMesh_, &debugPaths_}) {
        if (GameObject* go = h->Get()) Destroy(go);
        *h = Handle<GameObject>();
    }
}

}  // namespace qv
