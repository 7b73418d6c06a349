#pragma once
// A grid over a large fixed triangle mesh that finds the leaves of its Bullet
// tree a short ray can reach without walking the tree from the root. Each leaf
// is tested as Bullet's own ray walk tests it (the ray's quantized box, then the
// ray against the leaf's box) and the triangles go to Bullet's triangle test in
// the walk's order, so a ray gets exactly the hits Bullet's walk would give:
// a tree node's box holds its children's boxes, so a leaf that passes the tests
// has ancestors that pass them too.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace wv::detail {

class MeshRayGrid {
 public:
  // Null where the mesh is too small to gain from a grid, or not of the layout
  // the grid reads (one part of float vertices and 32-bit indices).
  static std::unique_ptr<MeshRayGrid> Build(btBvhTriangleMeshShape& shape);

  // The ray from..to in world space against the mesh of the object, reported to
  // the callback as btCollisionWorld::rayTestSingle reports it. False (nothing
  // done) where the ray covers too much of the grid: the caller walks the tree.
  bool Raycast(const btTransform& from, const btTransform& to, const btCollisionObject* obj,
               btCollisionWorld::RayResultCallback& cb);

 private:
  MeshRayGrid() = default;

  btQuantizedBvh* bvh_ = nullptr;
  int shiftX_ = 16, shiftZ_ = 16;  // quantized units to a cell: >> shift
  int cellsX_ = 1;
  std::vector<uint32_t> cellStart_;  // per cell, into nodes_ (one past the end at the back)
  std::vector<int32_t> nodes_;       // leaf node indices per cell, ascending
  std::vector<btVector3> triangles_;  // three scaled corners per triangle index
  std::vector<btVector3> bounds_;     // each node's box as Bullet unquantizes it: min, max
  std::vector<int32_t> scratch_;
};

}  // namespace wv::detail
