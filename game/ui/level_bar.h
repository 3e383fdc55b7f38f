#pragma once
// The row of level dots (passed, current, upcoming) and the sky icon of the current level.
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class CanvasGroup;
class GameObject;
class Image;
class Transform;
}  // namespace qv

namespace game {

class LevelBar : public qv::Component {
    QV_COMPONENT(LevelBar)
public:
    /// Its children are the dots: child 0 upcoming look, 1 passed, 2 current, 3 the number.
    qv::Handle<qv::GameObject> dotGroup;
    qv::Handle<qv::Image> Sky;
    /// Sky icon number per level, ten levels per value, repeating every 90 levels.
    std::array<int, 90> SkyList{};
    qv::Handle<qv::CanvasGroup> canvasGroup;

    LevelBar();
    /// The sky icon number of `level`.
    int SkyNumber(int level) const;
    void Init(int level);
    /// Shows child 0 for status 0, 1 for 1, 2 for 2.
    void SetStatus(qv::Transform* dot, int status);

    void OnEnable() override;
};

}  // namespace game
