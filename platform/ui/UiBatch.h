#pragma once
// Collects the UI's triangles for one frame and hands them to Draw2D with as
// few texture changes as possible. Each element's geometry is staged as its
// own piece; at the end, pieces that do not overlap may be drawn out of order
// so that pieces with the same texture run together, while a piece always
// stays above every earlier piece it overlaps. All buffers are reused from
// frame to frame.
#include <cstdint>
#include <utility>
#include <vector>

#include "math/Color.h"
#include "render/Draw2D.h"

namespace wv {

class UiBatch {
 public:
  void Begin();
  // Starts a piece drawn with `texture`; its geometry follows.
  void BeginPiece(const Texture* texture);
  // Appends n quads (4 vertices each, in order top-left, top-right,
  // bottom-right, bottom-left) to the current piece; fill the returned vertices.
  Vertex2D* AddQuads(size_t n);
  void AddQuad(const Rect& screen, const Rect& uv, Color32 color);
  // A convex polygon as a fan around its first vertex.
  void AddFan(const Vertex2D* vertices, size_t n);
  // Ends the current piece; `onTop` keeps it above everything staged before it.
  void EndPiece(bool onTop = false);
  // Orders the pieces and emits them; returns the number of Draw2D calls made.
  int Flush();

  size_t pieceCount() const { return pieces_.size(); }
  size_t vertexCount() const { return verts_.size(); }

 private:
  struct Piece {
    const Texture* texture;
    uint32_t v0, vn, i0, in;
    Rect bounds;
    int layer;
    int rank;  // texture order inside its layer
    bool onTop;
  };
  void assignLayers();

  std::vector<Vertex2D> verts_;
  std::vector<uint32_t> idx_;
  std::vector<Piece> pieces_;
  std::vector<uint32_t> order_;
  std::vector<std::pair<const Texture*, int>> ranks_;
  std::vector<Vertex2D> outVerts_;  // one run, sized up as needed (never shrunk)
  std::vector<uint32_t> outIdx_;
  // Overlap search: the pieces staged so far, binned by the grid cells they
  // touch, so each piece is compared only with pieces near it.
  static constexpr int kGrid = 16;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<uint32_t> seen_;
  bool open_ = false;
};

}  // namespace wv
