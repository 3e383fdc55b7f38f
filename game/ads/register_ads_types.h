#pragma once

namespace game {

/// Registers the component types of the ads and analytics subsystem for the scene files.
void RegisterAdsTypes();

}  // namespace game
