#pragma once
// Helpers for objects held by handle, shared by the screens.
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

/// Shows or hides `object`; nothing when the handle reads as none.
inline void Show(const qv::Handle<qv::GameObject>& object, bool shown) {
    if (qv::GameObject* g = object.Get()) g->SetActive(shown);
}

}  // namespace game
