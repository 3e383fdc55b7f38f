#pragma once
// The boot's loading bar: fills in three timed stages, shows the percentage every physics step,
// then tells the boot to continue.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Image;
class Text;
}  // namespace qv

namespace game {

class LoadingProgress : public qv::Component {
    QV_COMPONENT(LoadingProgress)
public:
    /// The percentage label: the text on the bar's second child.
    qv::Handle<qv::Text> num;
    /// The bar: the image on the bar's first child.
    qv::Handle<qv::Image> fill;

    void Start() override;
    void FixedUpdate() override;
    /// Fill to 0.3 over 2 s, to 0.98 over 1 s, to 1.0 over 1.5 s, then continue the boot.
    void Load();

    /// "LOADING..." + the percentage as a whole number + "%".
    static std::string Label(float fillAmount);

private:
    void Stage(int index);
};

}  // namespace game
