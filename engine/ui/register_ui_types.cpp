/*
 * Adds the UI component types to the type registry and ties sprites to their file loader, with a
 * function-local flag that makes repeated calls harmless.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace qv {

void RegisterUiTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call returns at once.
    done = true;
    TypeRegistry::Add<Canvas>();
    TypeRegistry::Add<CanvasScaler>();
    TypeRegistry::Add<RectTransform>();
    TypeRegistry::Add<CanvasGroup>();
    TypeRegistry::Add<Image>();
    TypeRegistry::Add<Text>();
    TypeRegistry::Add<Button>();
    Sprite::RegisterLoader();
}

}  // namespace qv
