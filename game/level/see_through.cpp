#include "game/level/see_through.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/registry.h"

namespace game {

QV_REFLECT(SeeThrough) {
    t.Field("fadedAlpha", &SeeThrough::fadedAlpha).Field("fadeTime", &SeeThrough::fadeTime);
}

namespace {

std::vector<SeeThrough*>& Registry() {
    static std::vector<SeeThrough*> list;
    return list;
}

/// The world box of a mesh's bounds under `model` (the box around the turned box).
void WorldBox(const qv::Bounds& local, const qv::Mat4& model, qv::Vec3& lo, qv::Vec3& hi) {
    const qv::Vec3 centre = qv::Vec3(model * qv::Vec4(local.center, 1));
    qv::Vec3 half{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis)
        half += glm::abs(qv::Vec3(model[axis])) * local.extents[axis];
    lo = centre - half;
    hi = centre + half;
}

/// The segment `a`..`b` meets the box `lo`..`hi` (slabs).
bool SegmentMeetsBox(const qv::Vec3& a, const qv::Vec3& b, const qv::Vec3& lo, const qv::Vec3& hi) {
    const qv::Vec3 d = b - a;
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis];
        float t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

SeeThrough::SeeThrough(const SeeThrough& o)
    : Component(o), fadedAlpha(o.fadedAlpha), fadeTime(o.fadeTime) {}

SeeThrough::~SeeThrough() {
    qv::detail::RegistryRemove(Registry(), this,
                               [](SeeThrough* s) -> int& { return s->registryIndex_; });
}

const std::vector<SeeThrough*>& SeeThrough::all() {
    return Registry();
}

void SeeThrough::OnEnable() {
    qv::detail::RegistryAdd(Registry(), this,
                            [](SeeThrough* s) -> int& { return s->registryIndex_; });
}

void SeeThrough::OnDisable() {
    // Scenery switched off (a gate taken) comes back as authored when it is switched on again.
    SetAlpha(1);
    qv::detail::RegistryRemove(Registry(), this,
                               [](SeeThrough* s) -> int& { return s->registryIndex_; });
}

void SeeThrough::Collect() const {
    // Hidden children count too (a gate shows its red or its blue frame).
    collected_ = true;
    for (qv::MeshRenderer* r : gameObject()->GetComponentsInChildren<qv::MeshRenderer>(true))
        parts_.push_back({r, r->overrideColor, r->color});
}

bool SeeThrough::Blocks(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                        float radius) const {
    if (!collected_) Collect();
    const qv::Vec3 middle = (low + high) * 0.5f;
    const qv::Vec3 pad{radius, radius, radius};
    // The sightlines lie within the box around the eye and the character: a renderer clear of
    // it by a millimetre meets none of them (most scenery is far up or down the road).
    constexpr float kClear = 1e-3f;
    const qv::Vec3 near = glm::min(eye, glm::min(low, high)) - kClear;
    const qv::Vec3 far = glm::max(eye, glm::max(low, high)) + kClear;
    for (const Part& part : parts_) {
        const qv::MeshRenderer* r = part.renderer.Get();
        if (!r || !r->visible || !r->isActiveAndEnabled()) continue;
        const auto* filter = r->gameObject()->GetComponent<qv::MeshFilter>();
        const qv::Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh) continue;
        qv::Vec3 lo, hi;
        WorldBox(mesh->bounds, r->transform()->localToWorldMatrix(), lo, hi);
        lo -= pad;
        hi += pad;
        if (glm::any(glm::lessThan(hi, near)) || glm::any(glm::greaterThan(lo, far))) continue;
        for (const qv::Vec3& target : {low, middle, high})
            if (SegmentMeetsBox(eye, target, lo, hi)) return true;
    }
    return false;
}

void SeeThrough::SetAlpha(float a) {
    alpha = a;
    if (alpha >= 1) {
        if (!faded_) return;
        faded_ = false;
        for (const Part& part : parts_)
            if (qv::MeshRenderer* r = part.renderer.Get()) {
                r->overrideColor = part.overrideColor;
                r->color = part.color;
            }
        return;
    }
    if (!collected_) Collect();
    if (!faded_) {
        // The look to come back to is the one the renderers have now.
        faded_ = true;
        for (Part& part : parts_)
            if (qv::MeshRenderer* r = part.renderer.Get()) {
                part.overrideColor = r->overrideColor;
                part.color = r->color;
            }
    }
    for (const Part& part : parts_)
        if (qv::MeshRenderer* r = part.renderer.Get()) {
            // The fade shows one colour per renderer: scenery of this kind has one material each.
            qv::Color c = part.color;
            if (!part.overrideColor) {
                auto m = r->material();
                c = m ? m->color : qv::Colors::White;
            }
            c.a *= alpha;
            r->overrideColor = true;
            r->color = c;
        }
}

void SeeThrough::FadeBetween(const qv::Vec3& eye, const qv::Vec3& low, const qv::Vec3& high,
                             float radius, float dt) {
    for (SeeThrough* s : Registry()) {
        const float goal = s->Blocks(eye, low, high, radius) ? s->fadedAlpha : 1.f;
        if (s->alpha == goal) continue;
        const float span = std::max(1 - s->fadedAlpha, 1e-3f);
        const float rate = span / std::max(s->fadeTime, 1e-3f);
        const float step = goal < s->alpha ? -rate * dt : rate * dt * 0.5f;
        float next = s->alpha + step;
        next = goal < s->alpha ? std::max(next, goal) : std::min(next, goal);
        s->SetAlpha(next);
    }
}

}  // namespace game
