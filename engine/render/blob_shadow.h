#pragma once
// A soft dark ellipse on the ground under an object, the cheap shadow of a mobile game.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qv {

class BlobShadow : public Component {
    QV_COMPONENT(BlobShadow)
public:
    BlobShadow() = default;
    BlobShadow(const BlobShadow& other);
    ~BlobShadow() override;
    bool IsBehaviour() const override { return false; }

    /// Diameter along x and z in metres.
    Vec2 size{1, 1};
    float opacity = 0.45f;
    /// When set, the shadow lies at `groundHeight`; otherwise at the object's y minus `offset`.
    bool useGroundHeight = true;
    float groundHeight = 0;
    float offset = 0;
    /// The shadow fades out as the object rises this far above the ground.
    float fadeHeight = 6;

    /// Where the shadow lies and how dark it is now.
    Vec3 GroundPoint() const;
    float CurrentOpacity() const;

    static const std::vector<BlobShadow*>& all();
    void OnEnable() override;
    void OnDisable() override;

private:
    int registryIndex_ = -1;
};

}  // namespace qv
