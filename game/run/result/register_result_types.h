#pragma once
namespace game {

/// Registers the result screen's components.
void RegisterResultTypes();

}  // namespace game
