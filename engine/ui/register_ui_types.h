#pragma once

namespace qv {

/// Registers the UI component types by class name and the sprite loader (once per process).
void RegisterUiTypes();

}  // namespace qv
