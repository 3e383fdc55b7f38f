#pragma once
namespace game {
/// Registers the HUD's components.
void RegisterUiTypes();
}  // namespace game
