#pragma once
// Position, rotation and scale of a game object, local to its parent.
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qv {

class Transform;

/// Something that mirrors an object's pose elsewhere (the physics world's copy of a collider,
/// say) and would rather be told when it may have changed than compare versions each frame. It
/// hears every move of its transform or of an ancestor, and a change of the object's layer.
class TransformListener {
public:
    virtual void TransformChanged() = 0;

protected:
    TransformListener() = default;
    TransformListener(const TransformListener&) = delete;
    TransformListener& operator=(const TransformListener&) = delete;
    /// Leaves the transform it listens to.
    ~TransformListener();

private:
    friend class Transform;
    Transform* listened_ = nullptr;
    TransformListener* next_ = nullptr;
};

class Transform final : public Component {
    QV_COMPONENT(Transform)
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;
    bool IsBehaviour() const override { return false; }

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vectors::Forward; }
    Vec3 right() const { return rotation() * Vectors::Right; }
    Vec3 up() const { return rotation() * Vectors::Up; }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    /// Turns +z toward `target`, keeping +y close to `up`.
    void LookAt(const Vec3& target, const Vec3& up = Vectors::Up);
    void LookAt(const Transform& target) { LookAt(target.position()); }

    // Hierarchy.
    Transform* parent() const;
    /// Moves this object under `parent` (none: to the scene root). With `worldPositionStays` the
    /// world pose is kept; otherwise the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// A descendant by slash-separated path of names ("Bar/Fill"), or none.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    /// Called by the hierarchy when an ancestor moved.
    void MarkDirty();
    /// Bumped each time the world pose may have changed; systems use it to skip unchanged objects.
    uint32_t version() const { return version_; }
    /// `listener` hears of this transform's moves until it is removed or either goes. A copy of
    /// the transform starts with none.
    void AddListener(TransformListener* listener);
    void RemoveListener(TransformListener* listener);
    /// Tells the listeners the object changed (a move does so itself).
    void NotifyListeners() const {
        for (TransformListener* l = listeners_; l; l = l->next_)
            l->TransformChanged();
    }

private:
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.f};
    // The world rotation as the product of the local ones down from the root (not read back
    // from the matrix, which a scale would skew), kept with the matrix under the same flag.
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
    TransformListener* listeners_ = nullptr;
};

}  // namespace qv
