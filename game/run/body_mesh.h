#pragma once
// Builds the low-poly meshes of the character's body when it wakes: the skinned torso (two bones,
// hips and spine, so the spine's height stretches it), the limbs and the head. Blend shape 0 of
// the torso and limbs is girth: thin at weight 0, clearly round at 100. Every part reads its
// colours from a palette texture (the skin material): shirt, trousers, shoes, skin, eyes.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qv {
struct Mesh;
}

namespace game {

class BodyMesh : public qv::Component {
    QV_COMPONENT(BodyMesh)
public:
    /// "torso", "arm", "leg" or "head".
    std::string part = "torso";
    /// -1 on the left, 1 on the right (limbs move outward as the body fattens).
    float side = 1;
    /// Rest positions of the torso's bones in this object's space (their bind pose).
    qv::Vec3 hipsRest{0, 0.9f, 0};
    qv::Vec3 spineRest{0, 1.38f, 0};

    /// The shared mesh of a part (built once per part and side).
    static std::shared_ptr<qv::Mesh> Build(const std::string& part, float side,
                                           const qv::Vec3& hipsRest, const qv::Vec3& spineRest);

    /// Palette columns (texture u at each colour's centre).
    static constexpr float kShirt = 0.0625f, kTrousers = 0.1875f, kShoes = 0.3125f, kSkin = 0.4375f,
                           kEyes = 0.5625f, kAccent = 0.6875f;

    void Awake() override;
};

}  // namespace game
