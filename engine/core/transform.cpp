/*
 * Keeps an object's pose relative to its parent and works out the world pose on demand. Local
 * setters store a value and call MarkDirty, which flags the subtree; localToWorldMatrix later
 * rebuilds a flagged matrix from its parent's and clears the flag. World setters convert their
 * argument into the parent's space and end in the local setters. The code relies on one invariant:
 * below a dirty transform, everything is dirty too. The game objects hold the tree in lists that
 * own their children, so SetSiblingIndex and SetParent work by moving owning pointers.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/world_state.h"

namespace qv {

QV_REFLECT(Transform) {}

// The cached world pose and its flag are copied together, so a clean copy still holds the pose it
// had under the source's parent until something marks it dirty.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      world_(other.world_),
      worldRotation_(other.worldRotation_),
      dirty_(other.dirty_),
      version_(other.version_) {}

Transform::~Transform() {
    for (TransformListener* l = listeners_; l; l = l->next_)
        l->listened_ = nullptr;
}

TransformListener::~TransformListener() {
    if (listened_) listened_->RemoveListener(this);
}

// Listeners are chained through their own next_, so one listener can follow just one transform at
// a time. The newest is told first.
void Transform::AddListener(TransformListener* listener) {
    if (listener->listened_) listener->listened_->RemoveListener(listener);
    listener->listened_ = this;
    listener->next_ = listeners_;
    listeners_ = listener;
}

void Transform::RemoveListener(TransformListener* listener) {
    // `l` points at the link leading to a listener, so the head needs no special case. A listener
    // not in this chain is left as it is.
    for (TransformListener** l = &listeners_; *l; l = &(*l)->next_)
        if (*l == listener) {
            *l = listener->next_;
            // NotifyListeners reads next_ after the callback, so a listener must not leave from
            // inside TransformChanged: the walk would end there.
            listener->next_ = nullptr;
            listener->listened_ = nullptr;
            return;
        }
}

void Transform::MarkDirty() {
    // Done even when already dirty, so a second move before the next read still counts here.
    ++version_;
    NotifyListeners();
    // A dirty transform's children are dirty already (they cannot be worked out before it).
    if (dirty_) return;
    dirty_ = true;
    for (auto& c : gameObject()->children())
        c->transform()->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // mat4_cast and the inverses below expect a unit quaternion.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

// Scale applies first, then rotation, then translation: with position (1,0,0), scale 2 and no
// rotation or parent, the point (1,0,0) lands at (3,0,0). The recursion climbs until it meets a
// clean ancestor.
const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.f), localScale_);
        Transform* p = parent();
        world_ = p ? p->localToWorldMatrix() * local : local;
        // The parent was worked out just above, so its world rotation is current too.
        worldRotation_ = p ? p->worldRotation_ * localRotation_ : localRotation_;
        dirty_ = false;
    }
    return world_;
}

// Needs a non-zero scale on each axis here and in the ancestors; a flattened axis has no inverse.
Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    // Called for its side effect: it brings worldRotation_ up to date.
    localToWorldMatrix();
    return worldRotation_;
}

// Multiplies scales axis by axis and ignores rotations between levels, so under a turned, unevenly
// scaled parent it is an approximation.
Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

// With a parent at (10,0,0) scaled by 2, world (14,0,0) is stored as local (2,0,0).
void Transform::SetPosition(const Vec3& p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    Transform* par = parent();
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

// Both conversions depend on the parent alone, so their order does not matter. Listeners here are
// told twice.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.f));
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    // A w of 0 drops the translation but keeps rotation and scale.
    return Vec3(localToWorldMatrix() * Vec4(v, 0.f));
}

// A local delta is turned but not scaled, so its length stays in world units.
void Transform::Translate(const Vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
    Quat r = Euler(e);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, up));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

int Transform::childCount() const {
    return int(gameObject()->children().size());
}

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= int(ch.size())) {
        Log::Error("GetChild(", index, ") out of range on ", gameObject()->name);
        return nullptr;
    }
    return ch[size_t(index)]->transform();
}

// The list whose unique_ptr owns `g`: its parent's children or its scene's roots. Null when it has
// neither.
static ObjectList* OwnerList(GameObject* g) {
    if (g->parent()) return &SceneAccess::Children(*g->parent());
    if (g->scene()) return &SceneAccess::Roots(*g->scene());
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    auto* list = OwnerList(gameObject());
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == gameObject()) return int(i);
    return 0;
}

// `index` is the place after the move: in A B C D, moving A to 2 gives B C A D. The pointer is
// taken out before the erase, which would otherwise free the object.
void Transform::SetSiblingIndex(int index) {
    auto* list = OwnerList(gameObject());
    if (!list) return;
    int from = GetSiblingIndex();
    index = std::clamp(index, 0, int(list->size()) - 1);
    if (from == index) return;
    auto owned = std::move((*list)[size_t(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    if (auto* list = OwnerList(gameObject())) SetSiblingIndex(int(list->size()) - 1);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == self->parent()) return;
    // Starts at the new parent itself, so an object is also refused as its own parent.
    for (GameObject* g = np; g; g = g->parent())
        if (g == self) {
            Log::Error("SetParent: ", self->name, " cannot become a child of its own descendant");
            return;
        }
    // Must be read before the parent pointer changes; afterwards they would be worked out through
    // the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    auto* list = OwnerList(self);
    std::unique_ptr<GameObject> owned;
    if (list) {
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->get() == self) {
                owned = std::move(*it);
                list->erase(it);
                break;
            }
    }
    if (!owned) {
        Log::Error("SetParent: ", self->name, " is not owned by a scene");
        return;
    }
    Scene* scene =
        np ? np->scene() : (self->scene() ? self->scene() : SceneManager::GetActiveScene());
    SceneAccess::SetParentPointer(*self, np);
    SceneAccess::SetSceneRecursive(*self, scene);
    if (np)
        SceneAccess::Children(*np).push_back(std::move(owned));
    else
        SceneAccess::Roots(*scene).push_back(std::move(owned));

    // Fields are written directly, not through the setters, so the single MarkDirty below is the
    // one notification.
    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            localPosition_ = p->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(p->rotation()) * worldRot);
            Vec3 ps = p->lossyScale();
            localScale_ =
                Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Cleared so that MarkDirty cannot return early and does reach the children.
    dirty_ = false;
    MarkDirty();
    // New ancestors can change whether the subtree is active. This comes last because it may run
    // Awake, OnEnable or OnDisable, which then see the finished tree.
    if (World* w = World::Current()) w->RefreshTree(self);
}

// Takes the first child with a matching name at each level and never backtracks to a namesake. An
// empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* g = gameObject();
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : g->children())
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        g = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return g->transform();
}

Transform* Transform::root() const {
    const GameObject* g = gameObject();
    while (g->parent())
        g = g->parent();
    return g->transform();
}

// Also true for the transform itself, since the walk starts there.
bool Transform::IsChildOf(const Transform* other) const {
    for (const GameObject* g = gameObject(); g; g = g->parent())
        if (g->transform() == other) return true;
    return false;
}

}  // namespace qv
