#pragma once
// A fingerprint of everything the engine simulates: every loaded object's
// name, activity, transform (bit for bit) and registered component fields.
// Two runs of the same scene with the same seeds and frame deltas must agree.
#include <cstdint>

namespace wv {

class Engine;
uint64_t StateHash(const Engine& engine);

}  // namespace wv
