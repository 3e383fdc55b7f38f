#pragma once
// Road scenery the camera passes under or beside (the start arch, gate frames): while any of its
// renderers stands between the camera and the character it fades, so the runner is never hidden
// for a moment; once clear it comes back exactly as it was. Only the scenery carrying this
// component is tested each frame (a short list kept while enabled), never every renderer.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class MeshRenderer;
}

namespace game {

class SeeThrough : public qv::Component {
    QV_COMPONENT(SeeThrough)
public:
    SeeThrough() = default;
    /// A copy (a prefab instance) starts unfaded, with its own renderers to find.
    SeeThrough(const SeeThrough& other);
    ~SeeThrough() override;

    /// Opacity while in the way, as a fraction of the scenery's own.
    float fadedAlpha = 0.3f;
    /// Seconds to fade out fully; coming back takes twice as long.
    float fadeTime = 0.15f;
    /// Current opacity fraction, 1 when drawn as authored.
    float alpha = 1;

    /// The character seen from `eye` as the segment `low`..`high` padded by `radius`: every
    /// enabled SeeThrough standing on a sightline to it moves `dt` seconds towards faded, every
    /// other one towards its own look.
    static void FadeBetween(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                            float radius, float dt);
    /// True when a renderer of this scenery meets a sightline from `eye` to `low`, to `high` or
    /// to their middle, its box padded by `radius`.
    bool Blocks(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high, float radius) const;
    /// Enabled scenery of this kind.
    static const std::vector<SeeThrough*>& all();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Part {
        qv::Handle<qv::MeshRenderer> renderer;
        /// The renderer's own colour override, put back when the fade ends.
        bool overrideColor = false;
        qv::Color color;
    };
    void Collect() const;
    void SetAlpha(float a);

    mutable std::vector<Part> parts_;
    mutable bool collected_ = false;
    bool faded_ = false;
    int registryIndex_ = -1;
};

}  // namespace game
