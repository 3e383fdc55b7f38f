/*
 * Finds the nearest row of labels ahead of the player, projects it to the screen and shifts the
 * panel and its followers down from their authored positions when the two overlap. Awake records
 * those positions, and LateUpdate measures against them every frame. The label search is cached
 * between frames, but the projection is not, so a moving camera is still followed.
 */
#include "game/ui/clear_of_first_row.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/rect_transform.h"

namespace game {

QV_REFLECT(ClearOfFirstRow) {
    t.Field("gap", &ClearOfFirstRow::gap)
        .Field("lowestY", &ClearOfFirstRow::lowestY)
        .Field("followers", &ClearOfFirstRow::followers);
}

namespace {
// Labels further ahead than the nearest by less than this belong to its row (a gate's number
// and its kind sit a few centimetres apart; the next row is metres on).
constexpr float kRowDepth = 1.0f;
// Labels this far to the side are the city's or the scenery's, not the road's.
constexpr float kRoadHalfWidth = 6.0f;
}  // namespace

// Works in two passes, because the row's depth limit is known only once the nearest label has been
// found.
std::vector<qv::TextLabel3D*> ClearOfFirstRow::FirstRowLabels() {
    std::vector<qv::TextLabel3D*> row;
    qv::GameObject* player = qv::GameObject::FindWithTag("Player");
    if (!player) return row;
    const qv::Transform* body = player->transform();
    const qv::Vec3 from = body->position();
    const qv::Vec3 ahead = body->forward();
    struct Candidate {
        qv::TextLabel3D* label;
        float distance;
    };
    std::vector<Candidate> candidates;
    float nearest = 1e9f;
    for (qv::TextLabel3D* label : qv::TextLabel3D::all()) {
        if (!label->isActiveAndEnabled() || label->text.empty()) continue;
        const qv::Transform* tr = label->transform();
        if (tr->IsChildOf(body)) continue;
        const qv::Vec3 to = tr->position() - from;
        // With `ahead` of unit length, this splits the offset into a part along the road and the
        // remainder across it, height included: an offset of (3, 0, 10) with ahead (0, 0, 1) gives
        // distance 10 and side 3.
        const float distance = glm::dot(to, ahead);
        const float side = glm::length(to - ahead * distance);
        // Rejected labels must not reach `nearest`, or one beside or behind the player would set
        // the row's depth.
        if (distance < 0.5f || side > kRoadHalfWidth) continue;
        candidates.push_back({label, distance});
        nearest = std::min(nearest, distance);
    }
    for (const Candidate& c : candidates)
        if (c.distance <= nearest + kRowDepth) row.push_back(c.label);
    return row;
}

namespace {
// Takes raw pointers or handles, skipping null ones. `bottom` is written only when a label is in
// front of the camera.
template <class Labels>
bool LowestOnScreen(const qv::Camera& camera, const Labels& labels, float* bottom) {
    bool any = false;
    float lowest = 1e9f;
    for (const qv::TextLabel3D* label : labels) {
        if (!label) continue;
        const auto box = label->BoxOnScreen(camera);
        if (!box.inFront) continue;
        any = true;
        lowest = std::min(lowest, box.min.y);
    }
    if (any) *bottom = lowest;
    return any;
}

qv::Transform* PlayerBody() {
    qv::GameObject* player = qv::GameObject::FindWithTag("Player");
    return player ? player->transform() : nullptr;
}
}  // namespace

bool ClearOfFirstRow::FirstRowBottom(const qv::Camera& camera, float* bottom) {
    return LowestOnScreen(camera, FirstRowLabels(), bottom);
}

// The label count catches labels added or removed elsewhere in the level; the loop catches a row
// member that was destroyed, hidden or emptied.
bool ClearOfFirstRow::RowStillHolds() const {
    if (!rowKnown_ || qv::TextLabel3D::all().size() != rowLabelCount_) return false;
    const qv::Transform* body = rowBody_.Get();
    if (!body || body->position() != rowFrom_) return false;
    for (const auto& label : row_)
        if (!label || !label->isActiveAndEnabled() || label->text.empty()) return false;
    return true;
}

void ClearOfFirstRow::Awake() {
    if (auto* rt = GetComponent<qv::RectTransform>()) authored_ = rt->anchoredPosition;
    // An empty follower still gets an entry, so both lists share the same indices.
    for (auto& f : followers)
        followersAuthored_.push_back(f ? f->anchoredPosition : qv::Vec2(0, 0));
}

void ClearOfFirstRow::LateUpdate() {
    auto* rt = GetComponent<qv::RectTransform>();
    qv::Camera* camera = qv::Camera::main();
    if (!rt || !camera) return;
    auto moveBy = [&](float dy) {
        rt->anchoredPosition = authored_ + qv::Vec2(0, dy);
        for (size_t i = 0; i < followers.size() && i < followersAuthored_.size(); ++i)
            if (qv::RectTransform* f = followers[i].Get())
                f->anchoredPosition = followersAuthored_[i] + qv::Vec2(0, dy);
    };
    // The panel must be back in its authored place before ScreenRect measures it; otherwise last
    // frame's shift would count as part of the layout.
    moveBy(0);
    if (!RowStillHolds()) {
        row_.clear();
        for (qv::TextLabel3D* label : FirstRowLabels())
            row_.emplace_back(label);
        qv::Transform* body = PlayerBody();
        rowBody_ = body;
        rowFrom_ = body ? body->position() : qv::Vec3(0, 0, 0);
        rowLabelCount_ = qv::TextLabel3D::all().size();
        // Without a player the cache stays invalid, so the search runs again next frame.
        rowKnown_ = body != nullptr;
    }
    qv::RectTransform* parent = rt->parentRect();
    float labels = 0;
    if (!parent || !LowestOnScreen(*camera, row_, &labels)) return;
    // Window pixels to the parent's units, where the panel is placed.
    const qv::Rect panel = rt->ScreenRect();
    const float x = panel.center().x;
    const float top = parent->ScreenToLocal({x, panel.max().y}).y;
    const float clear = parent->ScreenToLocal({x, labels}).y - gap;
    if (clear >= top) return;
    // The limit applies to the panel's final y, and the followers get the same clamped shift. With
    // authored y 900 and lowestY 760, an overlap of 100 moves everything by -100, but one of 200
    // only by -140.
    moveBy(std::max(lowestY, authored_.y - (top - clear)) - authored_.y);
}

}  // namespace game
