/*
 * Collects UI geometry as pieces, one texture each, and reorders them to need fewer draw calls
 * without changing what covers what. BeginPiece, the Add methods and EndPiece append to shared
 * vertex and index arrays. Flush then assigns layers by overlap, sorts by layer and texture, and
 * joins neighbouring pieces of one texture into a single call. Textures are held as raw pointers,
 * so they must outlive the Flush.
 */
#include "ui/UiBatch.h"

#include <algorithm>
#include <functional>

namespace wv {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  // Strict comparisons: rects that merely share an edge do not overlap and can stay in one layer.
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

void UiBatch::Begin() {
  verts_.clear();
  idx_.clear();
  pieces_.clear();
  open_ = false;
}

void UiBatch::BeginPiece(const Texture* texture) {
  if (open_) EndPiece();
  if (!texture) texture = Texture::White().get();
  pieces_.push_back(Piece{texture, static_cast<uint32_t>(verts_.size()), 0, static_cast<uint32_t>(idx_.size()), 0, {}, 0,
                          0, false});
  open_ = true;
}

// The returned pointer is valid until the next call that adds vertices, since the array may move.
// The caller fills four vertices per quad, in order around its outline.
Vertex2D* UiBatch::AddQuads(size_t n) {
  if (!open_) BeginPiece(nullptr);
  size_t v0 = verts_.size();
  verts_.resize(v0 + 4 * n);
  // Indices count from the piece's first vertex, which lets Flush move a piece elsewhere. A second
  // quad in a piece gets 4, 5, 6, 4, 6, 7.
  uint32_t local = static_cast<uint32_t>(v0 - pieces_.back().v0);
  for (size_t q = 0; q < n; ++q) {
    uint32_t b = local + static_cast<uint32_t>(4 * q);
    idx_.insert(idx_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  return verts_.data() + v0;
}

void UiBatch::AddQuad(const Rect& r, const Rect& uv, Color32 c) {
  if (r.width <= 0 || r.height <= 0) return;
  Vertex2D* v = AddQuads(1);
  v[0] = {{r.x, r.y}, {uv.x, uv.y}, c};
  v[1] = {{r.xMax(), r.y}, {uv.xMax(), uv.y}, c};
  v[2] = {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c};
  v[3] = {{r.x, r.yMax()}, {uv.x, uv.yMax()}, c};
}

void UiBatch::AddFan(const Vertex2D* vertices, size_t n) {
  if (n < 3) return;
  if (!open_) BeginPiece(nullptr);
  uint32_t local = static_cast<uint32_t>(verts_.size() - pieces_.back().v0);
  verts_.insert(verts_.end(), vertices, vertices + n);
  // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4, which covers the outline correctly if
  // it is convex.
  for (uint32_t k = 1; k + 1 < n; ++k) idx_.insert(idx_.end(), {local, local + k, local + k + 1});
}

void UiBatch::EndPiece(bool onTop) {
  if (!open_) return;
  open_ = false;
  Piece& p = pieces_.back();
  p.vn = static_cast<uint32_t>(verts_.size()) - p.v0;
  p.in = static_cast<uint32_t>(idx_.size()) - p.i0;
  p.onTop = onTop;
  // An empty piece is removed here because the bounds below read its first vertex.
  if (p.vn == 0 || p.in == 0) {
    pieces_.pop_back();
    return;
  }
  float x0 = verts_[p.v0].position.x, x1 = x0, y0 = verts_[p.v0].position.y, y1 = y0;
  for (uint32_t k = p.v0 + 1; k < p.v0 + p.vn; ++k) {
    const Vector2& q = verts_[k].position;
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  p.bounds = Rect{x0, y0, x1 - x0, y1 - y0};
}

// Ten separate buttons, each a white panel under an atlas label, get panels in layer 0 and labels
// in layer 1: two draw calls instead of twenty. A grid over the union of all bounds limits the
// overlap tests to pieces that share a cell.
void UiBatch::assignLayers() {
  const size_t n = pieces_.size();
  if (n == 0) return;
  Rect all = pieces_[0].bounds;
  for (const Piece& p : pieces_) {
    // The far edges are taken before x and y move, because xMax and yMax depend on them.
    float x1 = std::max(all.xMax(), p.bounds.xMax()), y1 = std::max(all.yMax(), p.bounds.yMax());
    all.x = std::min(all.x, p.bounds.x);
    all.y = std::min(all.y, p.bounds.y);
    all.width = x1 - all.x;
    all.height = y1 - all.y;
  }
  cells_.resize(kGrid * kGrid);
  for (auto& c : cells_) c.clear();
  // seen_[j] holds the last piece tested against j, so a pair sharing several cells is tested
  // once. The start value matches no index.
  seen_.assign(n, UINT32_MAX);
  // A zero extent falls back to cell size 1 to avoid dividing by zero.
  const float cw = all.width > 0 ? all.width / kGrid : 1, ch = all.height > 0 ? all.height / kGrid : 1;
  auto cell = [](float v, float origin, float size) {
    // The far edge of the union lands on index kGrid and is clamped into the last cell.
    return std::clamp(static_cast<int>((v - origin) / size), 0, kGrid - 1);
  };
  int maxLayer = 0;
  for (size_t i = 0; i < n; ++i) {
    Piece& p = pieces_[i];
    int cx0 = cell(p.bounds.x, all.x, cw), cx1 = cell(p.bounds.xMax(), all.x, cw);
    int cy0 = cell(p.bounds.y, all.y, ch), cy1 = cell(p.bounds.yMax(), all.y, ch);
    // A piece's layer is one above the highest earlier piece it overlaps
    // with a different texture (the same layer for the same texture), so
    // drawing by layer keeps every overlap in its original order.
    int layer = 0;
    if (p.onTop) {
      layer = maxLayer + 1;
    } else {
      // No earlier piece can demand more than maxLayer + 1, so the search stops once that is
      // reached.
      for (int cy = cy0; cy <= cy1 && layer <= maxLayer; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
          for (uint32_t j : cells_[cy * kGrid + cx]) {
            if (seen_[j] == i) continue;
            seen_[j] = static_cast<uint32_t>(i);
            const Piece& q = pieces_[j];
            int need = q.layer + (q.texture == p.texture ? 0 : 1);
            if (need > layer && Overlap(p.bounds, q.bounds)) layer = need;
          }
    }
    p.layer = layer;
    maxLayer = std::max(maxLayer, layer);
    // Registered after its own search, so the cells hold earlier pieces only.
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) cells_[cy * kGrid + cx].push_back(static_cast<uint32_t>(i));
  }
}

int UiBatch::Flush() {
  if (open_) EndPiece();
  const size_t n = pieces_.size();
  assignLayers();
  // By layer; inside a layer, texture by texture, starting with the texture
  // the previous layer ended with (so runs join across layers), then in the
  // order the textures first appear (stable whatever the texture addresses).
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  // (std::sort with the index as tie-break: stable without a scratch buffer.)
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    return pieces_[a].layer != pieces_[b].layer ? pieces_[a].layer < pieces_[b].layer : a < b;
  });
  const Texture* previous = nullptr;
  for (size_t s = 0; s < n;) {
    size_t e = s;
    while (e < n && pieces_[order_[e]].layer == pieces_[order_[s]].layer) ++e;
    ranks_.clear();  // the layer's textures: few, so a list does
    for (size_t k = s; k < e; ++k) {
      Piece& p = pieces_[order_[k]];
      auto it = std::find_if(ranks_.begin(), ranks_.end(), [&](const auto& r) { return r.first == p.texture; });
      if (it == ranks_.end()) {
        // Rank -1 sorts first. If the previous layer ended with texture B and this one holds A
        // then B, B is drawn first and extends the run.
        ranks_.emplace_back(p.texture, p.texture == previous ? -1 : static_cast<int>(ranks_.size()));
        it = ranks_.end() - 1;
      }
      p.rank = it->second;
    }
    std::sort(order_.begin() + s, order_.begin() + e, [&](uint32_t a, uint32_t b) {
      return pieces_[a].rank != pieces_[b].rank ? pieces_[a].rank < pieces_[b].rank : a < b;
    });
    previous = pieces_[order_[e - 1]].texture;
    s = e;
  }

  // One Draw2D call per run of pieces with the same texture.
  int runs = 0;
  for (size_t k = 0; k < n;) {
    const Texture* tex = pieces_[order_[k]].texture;
    size_t nv = 0, ni = 0;
    size_t end = k;
    for (; end < n && pieces_[order_[end]].texture == tex; ++end) {
      nv += pieces_[order_[end]].vn;
      ni += pieces_[order_[end]].in;
    }
    // The output buffers only grow, so the draw call takes nv and ni rather than their sizes.
    if (outVerts_.size() < nv) outVerts_.resize(nv);
    if (outIdx_.size() < ni) outIdx_.resize(ni);
    uint32_t v = 0, i = 0;
    for (; k < end; ++k) {
      const Piece& p = pieces_[order_[k]];
      std::copy_n(verts_.begin() + p.v0, p.vn, outVerts_.begin() + v);
      // Adds the piece's new start v to its local indices: index 2 of a piece placed after 8
      // vertices becomes 10.
      for (uint32_t q = 0; q < p.in; ++q) outIdx_[i + q] = v + idx_[p.i0 + q];
      v += p.vn;
      i += p.in;
    }
    Draw2D::Triangles(tex, outVerts_.data(), nv, outIdx_.data(), ni);
    ++runs;
  }
  // Empties the batch for the next round; clearing the vectors keeps their capacity.
  Begin();
  return runs;
}

}  // namespace wv
