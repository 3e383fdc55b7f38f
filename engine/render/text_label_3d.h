#pragma once
// Big bold text standing in the world ("+10", "x2" over gates).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qv {

class TextLabel3D : public Component {
    QV_COMPONENT(TextLabel3D)
public:
    TextLabel3D() = default;
    TextLabel3D(const TextLabel3D& other);
    ~TextLabel3D() override;
    bool IsBehaviour() const override { return false; }

    std::string text;
    Color color = Colors::White;
    /// Height of a line in metres.
    float size = 1;
    bool bold = true;
    /// A dark rim around the glyphs so the text reads over any background.
    bool outline = true;
    Color outlineColor = Color(0.1f, 0.1f, 0.15f, 0.85f);
    /// Turn to face the camera; otherwise the text faces along the object's -z (readable from a
    /// camera looking along +z).
    bool faceCamera = false;
    /// 0 left, 0.5 centre, 1 right.
    float alignment = 0.5f;

    static const std::vector<TextLabel3D*>& all();
    void OnEnable() override;
    void OnDisable() override;

private:
    int registryIndex_ = -1;
};

}  // namespace qv
