/*
 * Bakes triangles into a block of Detour navigation data. Recast samples them into a height field,
 * filters out what the agent cannot stand on, partitions the rest into regions, traces their
 * outlines and builds polygons with height detail, which Detour then packs into bytes. Each stage
 * reads the result of an earlier one, so the order is fixed. A failure sets error and returns
 * false with out empty; on success error is left untouched.
 */
#include "nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/Text.h"

namespace wv::detail {

namespace {

// Owns the intermediate Recast objects, so every early return frees whatever was built so far. The
// free functions accept null for stages not reached.
struct RecastParts {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* mesh = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(contours);
    rcFreePolyMesh(mesh);
    rcFreePolyMeshDetail(detail);
  }
};

// Detour's query filters test polygon flags, and a polygon with no flag set would never pass one.
constexpr unsigned short kWalkFlag = 1;

}  // namespace

bool BuildNavMeshData(const MeshData& geometry, const NavBakeSettings& s, std::vector<uint8_t>& out,
                      std::string& error) {
  out.clear();
  if (geometry.triangleCount() == 0) {
    error = "there is no static geometry to walk on";
    return false;
  }
  // Recast reads positions as consecutive float triples, so the vertex type must stay three packed
  // floats with x first.
  const float* verts = &geometry.vertices[0].x;
  const int nv = static_cast<int>(geometry.vertices.size());
  const int nt = static_cast<int>(geometry.triangleCount());
  std::vector<int> tris(geometry.indices.begin(), geometry.indices.end());

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Sizes turn into whole cells on the cautious side: height and radius round up, climb rounds
  // down. A radius of 0.5 with cells of 0.3 is 1.67 and becomes 2, so the agent is never treated
  // as thinner than it is.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Twelve metres expressed in cells, for example 24 with cells of 0.5.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells, not square metres, so they shrink on the ground with a finer grid:
  // 64 cells of 0.5 by 0.5 m cover 16 square metres.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is the most vertices Detour takes per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  // Checked before the grid size, since converting a non-finite extent to int is undefined.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(cfg.bmin[i]) || !std::isfinite(cfg.bmax[i])) {
      error = "the static geometry has coordinates that are not finite";
      return false;
    }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Multiplied in 64 bits because the product can exceed an int: 50000 by 50000 is 2.5 billion.
  // The limit is tested before the grid is allocated.
  long long cells = static_cast<long long>(cfg.width) * cfg.height;
  if (cfg.width <= 0 || cfg.height <= 0 || cells > kMaxNavGridCells) {
    error = "the static geometry spans " + ToText(cfg.bmax[0] - cfg.bmin[0]) + " by " +
            ToText(cfg.bmax[2] - cfg.bmin[2]) + " m, too many cells of " + ToText(cfg.cs) +
            " m; raise navigation.cellSize";
    return false;
  }

  rcContext ctx(false);
  RecastParts p;
  p.solid = rcAllocHeightfield();
  if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return false;
  }
  // Triangles start as unwalkable, and the marking step changes only those within the slope limit.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *p.solid, cfg.walkableClimb)) {
    error = "the triangles could not be rasterised";
    return false;
  }
  // Low obstacles come first because this step makes small steps walkable again, while the next
  // two remove ledges and places without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

  p.chf = rcAllocCompactHeightfield();
  // The chain stops at the first failure. Erosion pulls the area back from walls by the agent's
  // radius before the distance field and regions are built, so paths can treat the agent as a
  // point.
  if (!p.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf) || !rcBuildDistanceField(&ctx, *p.chf) ||
      !rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "the walkable areas could not be partitioned";
    return false;
  }
  p.contours = rcAllocContourSet();
  if (!p.contours || !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours)) {
    error = "the walkable outlines could not be traced";
    return false;
  }
  p.mesh = rcAllocPolyMesh();
  if (!p.mesh || !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.mesh)) {
    error = "the walkable polygons could not be built";
    return false;
  }
  p.detail = rcAllocPolyMeshDetail();
  if (!p.detail ||
      !rcBuildPolyMeshDetail(&ctx, *p.mesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.detail)) {
    error = "the walkable surface detail could not be built";
    return false;
  }
  // An empty mesh is no error to Recast, so it is caught here with a message about the agent's
  // size.
  if (p.mesh->npolys == 0) {
    error = "no surface is walkable for an agent of radius " + ToText(s.agentRadius) + " and height " +
            ToText(s.agentHeight);
    return false;
  }
  for (int i = 0; i < p.mesh->npolys; ++i) {
    // Walkable polygons become area type 0 in the packed data, so costs for them are set on area
    // 0.
    if (p.mesh->areas[i] == RC_WALKABLE_AREA) p.mesh->areas[i] = 0;
    p.mesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  // The parameters only point into the Recast meshes, so p must outlive the packing call.
  params.verts = p.mesh->verts;
  params.vertCount = p.mesh->nverts;
  params.polys = p.mesh->polys;
  params.polyAreas = p.mesh->areas;
  params.polyFlags = p.mesh->flags;
  params.polyCount = p.mesh->npolys;
  params.nvp = p.mesh->nvp;
  params.detailMeshes = p.detail->meshes;
  params.detailVerts = p.detail->verts;
  params.detailVertsCount = p.detail->nverts;
  params.detailTris = p.detail->tris;
  params.detailTriCount = p.detail->ntris;
  // These three are in metres, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, p.mesh->bmin);
  rcVcopy(params.bmax, p.mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "the navigation data could not be packed (more than 65535 vertices?)";
    return false;
  }
  // Copied out because Detour allocated the block and it must go back through dtFree; the caller
  // then owns plain bytes.
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace wv::detail
