#pragma once
// Bakes Detour navigation data from world-space triangles with Recast
// (internal). Walkable surfaces are those within the agent's slope; the
// agent's radius is kept clear of walls and edges.
#include <cstdint>
#include <string>
#include <vector>

#include "nav/NavBakeSettings.h"
#include "physics/MeshData.h"

namespace wv::detail {

// The most grid cells a bake may use (bounds the memory a scene can ask for).
constexpr long long kMaxNavGridCells = 4096LL * 4096LL;

// Detour tile data in `out`; false with `error` when nothing walkable comes
// out or the input is too large.
bool BuildNavMeshData(const MeshData& geometry, const NavBakeSettings& settings, std::vector<uint8_t>& out,
                      std::string& error);

}  // namespace wv::detail
