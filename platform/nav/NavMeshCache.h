#pragma once
// The on-disk cache of baked navigation meshes (internal): one file per scene
// in <persistent data>/navcache/, named after the scene and the hash of its
// geometry and bake settings. A file is used only when its header, size,
// hash and checksum all match; anything else is baked afresh.
#include <cstdint>
#include <string>
#include <vector>

#include "nav/NavBakeSettings.h"
#include "physics/MeshData.h"

namespace wv::detail {

// The largest cache file read back.
constexpr size_t kMaxNavCacheBytes = 64u << 20;

uint64_t NavGeometryHash(const MeshData& geometry, const NavBakeSettings& settings);
std::string NavCacheFolder();
std::string NavCachePath(const std::string& sceneName, uint64_t hash);
// False when there is no usable file; `error` says why when a file was there.
bool LoadNavCache(const std::string& path, uint64_t hash, std::vector<uint8_t>& data, std::string& error);
// Writes atomically and removes the scene's files of other hashes.
bool SaveNavCache(const std::string& sceneName, uint64_t hash, const std::vector<uint8_t>& data, std::string& error);

}  // namespace wv::detail
