#pragma once
// GPU objects of meshes and textures that were freed: their destructors queue
// the names here and the GL backend deletes them on its own thread at the
// next frame (a destructor may run where no GL context is current).
#include <cstdint>
#include <vector>

namespace wv {

struct GpuGarbage {
  std::vector<uint32_t> textures, buffers, vertexArrays;
  // Bumped for each new GL context: handles made in an older one are stale
  // (that context and everything in it is gone) and are made anew.
  uint32_t context = 0;
  static GpuGarbage& Get();
};

}  // namespace wv
