#pragma once
// The project's data asset "GameConst": the player tag and the physics layers that trigger
// handlers compare against.
//
// The project's physics layers (assets/Resources/GameConst.json holds the values; JSON has no
// comments, so they are listed here):
//   5  UI        user interface (GameConstanst::UILayer)
//   8  Gameplay  level and city objects (GameConstanst::Gameplay)
//   9  Player    the player's body and collider: playerLayer
//   10 Element   road elements (gates, gems, obstacles' roots): elementLayer = 1 << 10 = 1024
//   11 Obstacle  obstacles (GameConstanst::Obstacle)
//   12 Broken    obstacle pieces knocked loose, which no trigger reacts to: brokenLayer
//   13 Ragdoll   ragdoll bodies of the boss and NPCs: ragdollLayer
// The player's collider carries the tag "Player": playertag.
#include <string>

#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

struct GameConst {
    QV_STRUCT(GameConst)
public:
    /// Physics layer of the player.
    int playerLayer = 0;
    /// Layer given to obstacle pieces once knocked loose.
    int brokenLayer = 0;
    /// Layer of ragdoll bodies.
    int ragdollLayer = 0;
    /// The tag of the player's collider; player-only triggers compare against it.
    std::string playertag;
    /// Layer mask (bit n = layer n) of road elements.
    int elementLayer = 0;

    /// The resource path of the asset.
    static constexpr const char* kResourcePath = "GameConst";

    /// The asset, loaded on first use and cached for the app run. A missing asset gives an
    /// instance with every field at its zero default (so no collider matches the player tag).
    static const GameConst& Data();
    /// Forgets the cached asset (tests that swap the assets folder).
    static void ResetCache();
};

}  // namespace game
