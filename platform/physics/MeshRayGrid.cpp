#include "physics/MeshRayGrid.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace wv::detail {

namespace {

// Below this many triangles Bullet's tree is shallow enough.
constexpr int kMinTriangles = 256;
// Cells of about this size (m) along the two ground axes, at most 256 along each.
constexpr float kCellSize = 2.0f;
// A grid that would list leaves more often than this per triangle is not made.
constexpr size_t kMaxEntriesPerTriangle = 16;
// A ray over more cells than this walks the tree instead.
constexpr int kMaxRayCells = 16;

// Hits go to the query's callback as Bullet's ray test hands over a mesh hit:
// the normal turned into world space, the triangle named in the shape info.
struct Bridge : btTriangleRaycastCallback {
  Bridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
         const btCollisionObject* obj, const btTransform& xf)
      : btTriangleRaycastCallback(from, to, cb.m_flags), result(cb), object(obj), world(xf) {}
  btCollisionWorld::RayResultCallback& result;
  const btCollisionObject* object;
  const btTransform& world;

  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    btVector3 normal = world.getBasis() * hitNormalLocal;
    btCollisionWorld::LocalRayResult r(object, &info, normal, hitFraction);
    return result.addSingleResult(r, true);
  }
};

}  // namespace

std::unique_ptr<MeshRayGrid> MeshRayGrid::Build(btBvhTriangleMeshShape& shape) {
  btOptimizedBvh* bvh = shape.getOptimizedBvh();
  btStridingMeshInterface* mesh = shape.getMeshInterface();
  if (!bvh || !bvh->isQuantized() || !mesh || mesh->getNumSubParts() != 1) return nullptr;
  const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
  if (nodes.size() == 0) return nullptr;
  // The tree's nodes in walk order: the root's subtree spans all of them.
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count > nodes.size()) return nullptr;

  const unsigned char* vertexBase = nullptr;
  const unsigned char* indexBase = nullptr;
  int numVerts = 0, stride = 0, indexStride = 0, numFaces = 0;
  PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
  mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, numVerts, type, stride, &indexBase, indexStride, numFaces,
                                         indexType, 0);
  std::unique_ptr<MeshRayGrid> grid;
  if (type == PHY_FLOAT && indexType == PHY_INTEGER && numFaces >= kMinTriangles) {
    grid.reset(new MeshRayGrid());
    grid->bvh_ = bvh;
    // The corners as Bullet's tree walk reads them for its triangle test.
    const btVector3& scale = mesh->getScaling();
    grid->triangles_.resize(static_cast<size_t>(numFaces) * 3);
    for (int f = 0; f < numFaces; ++f) {
      auto* idx = reinterpret_cast<const unsigned int*>(indexBase + static_cast<size_t>(f) * indexStride);
      for (int j = 2; j >= 0; --j) {
        auto* v = reinterpret_cast<const float*>(vertexBase + static_cast<size_t>(idx[j]) * stride);
        grid->triangles_[static_cast<size_t>(f) * 3 + j] =
            btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
      }
    }
  }
  mesh->unLockReadOnlyVertexBase(0);
  if (!grid) return nullptr;

  grid->bounds_.resize(static_cast<size_t>(count) * 2);
  for (int n = 0; n < count; ++n) {
    grid->bounds_[static_cast<size_t>(n) * 2] = bvh->unQuantize(nodes[n].m_quantizedAabbMin);
    grid->bounds_[static_cast<size_t>(n) * 2 + 1] = bvh->unQuantize(nodes[n].m_quantizedAabbMax);
  }

  // Quantized units (0 to 65535 over the tree's box) per cell: a power of two
  // near kCellSize in metres.
  unsigned short zero[3] = {0, 0, 0}, top[3] = {65535, 65535, 65535};
  const btVector3 extent = bvh->unQuantize(top) - bvh->unQuantize(zero);
  auto shiftFor = [](float size) {
    int cells = 1;
    while (cells < 256 && static_cast<float>(cells * 2) * kCellSize <= size) cells *= 2;
    int shift = 16;
    while ((1 << (16 - shift)) < cells) --shift;
    return shift;
  };
  grid->shiftX_ = shiftFor(extent.getX());
  grid->shiftZ_ = shiftFor(extent.getZ());
  grid->cellsX_ = 65536 >> grid->shiftX_;
  const int cellsZ = 65536 >> grid->shiftZ_;
  const int sx = grid->shiftX_, sz = grid->shiftZ_, cx = grid->cellsX_;

  // Every leaf in each cell its quantized box reaches along x and z, in walk order.
  std::vector<uint32_t> fill(static_cast<size_t>(cx) * cellsZ + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < count; ++n) {
      const btQuantizedBvhNode& node = nodes[n];
      if (!node.isLeafNode()) continue;
      if (node.getTriangleIndex() >= numFaces || node.getPartId() != 0) return nullptr;
      for (int z = node.m_quantizedAabbMin[2] >> sz; z <= node.m_quantizedAabbMax[2] >> sz; ++z)
        for (int x = node.m_quantizedAabbMin[0] >> sx; x <= node.m_quantizedAabbMax[0] >> sx; ++x) {
          size_t cell = static_cast<size_t>(z) * cx + static_cast<size_t>(x);
          if (pass == 0) ++fill[cell + 1];
          else grid->nodes_[fill[cell]++] = n;
        }
    }
    if (pass == 0) {
      for (size_t c = 1; c < fill.size(); ++c) fill[c] += fill[c - 1];
      if (fill.back() > kMaxEntriesPerTriangle * static_cast<size_t>(numFaces)) return nullptr;
      grid->cellStart_ = fill;
      grid->nodes_.resize(fill.back());
    }
  }
  return grid;
}

bool MeshRayGrid::Raycast(const btTransform& from, const btTransform& to, const btCollisionObject* obj,
                          btCollisionWorld::RayResultCallback& cb) {
  // The ray in the mesh's space, as btCollisionWorld::rayTestSingle puts it.
  const btTransform& xf = obj->getWorldTransform();
  btTransform toLocal = xf.inverse();
  btVector3 a = toLocal * from.getOrigin(), b = toLocal * to.getOrigin();

  // The ray's quantized box, as the tree walk prunes with it.
  btVector3 lo = a, hi = a;
  lo.setMin(b);
  hi.setMax(b);
  unsigned short qlo[3], qhi[3];
  bvh_->quantizeWithClamp(qlo, lo, 0);
  bvh_->quantizeWithClamp(qhi, hi, 1);
  const int x0 = qlo[0] >> shiftX_, x1 = qhi[0] >> shiftX_, z0 = qlo[2] >> shiftZ_, z1 = qhi[2] >> shiftZ_;
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxRayCells) return false;

  scratch_.clear();
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      size_t cell = static_cast<size_t>(z) * cellsX_ + static_cast<size_t>(x);
      scratch_.insert(scratch_.end(), nodes_.begin() + cellStart_[cell], nodes_.begin() + cellStart_[cell + 1]);
    }
  if (x1 > x0 || z1 > z0) {
    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  }

  // The walk's ray-against-box test: the inverse direction, its signs, the length.
  btVector3 dir = b - a;
  dir.normalize();
  btScalar lambdaMax = dir.dot(b - a);
  dir[0] = dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0];
  dir[1] = dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1];
  dir[2] = dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2];
  unsigned int sign[3] = {dir[0] < 0.0, dir[1] < 0.0, dir[2] < 0.0};

  Bridge bridge(a, b, cb, obj, xf);
  bridge.m_hitFraction = cb.m_closestHitFraction;
  const QuantizedNodeArray& nodes = bvh_->getQuantizedNodeArray();
  for (int n : scratch_) {
    const btQuantizedBvhNode& node = nodes[n];
    if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node.m_quantizedAabbMin, node.m_quantizedAabbMax)) continue;
    btScalar param = 1.0;
    if (!btRayAabb2(a, dir, sign, &bounds_[static_cast<size_t>(n) * 2], param, 0.0f, lambdaMax)) continue;
    bridge.processTriangle(&triangles_[static_cast<size_t>(node.getTriangleIndex()) * 3], node.getPartId(),
                           node.getTriangleIndex());
  }
  return true;
}

}  // namespace wv::detail
