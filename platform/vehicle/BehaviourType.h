#pragma once
// The global driving-behaviour presets; the values are the indices the game
// stores and passes around (0 Simulator … 5 Custom).

namespace wv {

enum class BehaviourType { Simulator = 0, Racing = 1, SemiArcade = 2, Drift = 3, Fun = 4, Custom = 5 };

}  // namespace wv
