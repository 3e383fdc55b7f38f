#pragma once
// Drawing a mesh: MeshFilter holds which mesh, MeshRenderer how (one material per sub-mesh and
// an optional colour override), SkinnedMeshRenderer adds blend shape 0 and bones.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace qv {

class Transform;

class MeshFilter : public Component {
    QV_COMPONENT(MeshFilter)
public:
    bool IsBehaviour() const override { return false; }
    std::shared_ptr<Mesh> mesh;
    /// Scenes name a built-in shape here ("Box", "Sphere", "Capsule", "Cylinder", "Cone",
    /// "Plane", "Torus") instead of a mesh resource.
    std::string primitive;

    /// The mesh to draw: `mesh`, else the named primitive, else none.
    Mesh* sharedMesh() const;

private:
    // The primitive last looked up and its name (built-in shapes live as long as the program).
    mutable std::string resolvedName_;
    mutable Mesh* resolved_ = nullptr;
};

class MeshRenderer : public Component {
    QV_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;
    bool IsBehaviour() const override { return false; }

    /// Drawn from the memory objects keep: the renderers of a level come and go with it.
    using MaterialList =
        std::vector<std::shared_ptr<Material>, KeptAllocator<std::shared_ptr<Material>>>;
    /// One per sub-mesh; the last one covers any sub-meshes beyond the list.
    MaterialList materials;
    /// When set, `color` replaces the material colour for this renderer only.
    bool overrideColor = false;
    Color color = Colors::White;
    /// Casts no blob shadow and is not drawn when false (kept for authored data).
    bool visible = true;

    std::shared_ptr<Material> material() const {
        return materials.empty() ? nullptr : materials[0];
    }
    void SetMaterial(std::shared_ptr<Material> m);
    /// The colour this renderer shows: the override, else its first material's colour.
    Color GetColor() const;
    void SetColor(const Color& c);
    void ClearColorOverride() { overrideColor = false; }

    /// Enabled renderers, for the draw list.
    static const std::vector<MeshRenderer*>& all();
    void OnEnable() override;
    void OnDisable() override;

    /// Set on SkinnedMeshRenderer.
    virtual bool skinned() const { return false; }

private:
    int registryIndex_ = -1;
};

/// A renderer whose mesh deforms: blend shape 0 is a per-vertex morph, bones deform the mesh
/// with linear skinning (up to kMaxBones).
class SkinnedMeshRenderer : public MeshRenderer {
    QV_COMPONENT(SkinnedMeshRenderer)
public:
    static constexpr int kMaxBones = 24;
    bool skinned() const override { return true; }

    /// Bones in the order of the mesh's bind poses.
    std::vector<Handle<Transform>> bones;

    /// Weight of blend shape `index` (only 0 exists) from 0 (none) to 100 (the full offsets).
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    /// Bone matrices from mesh space to this renderer's local space, as the shader uses them.
    /// Identity for bones that are gone.
    std::vector<Mat4> BoneMatrices() const;

    float blendShapeWeight = 0;
};

}  // namespace qv
