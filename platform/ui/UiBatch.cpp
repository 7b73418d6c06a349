#include "ui/UiBatch.h"

#include <algorithm>
#include <functional>

namespace wv {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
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
                          false});
  open_ = true;
}

Vertex2D* UiBatch::AddQuads(size_t n) {
  if (!open_) BeginPiece(nullptr);
  size_t v0 = verts_.size();
  verts_.resize(v0 + 4 * n);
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
  for (uint32_t k = 1; k + 1 < n; ++k) idx_.insert(idx_.end(), {local, local + k, local + k + 1});
}

void UiBatch::EndPiece(bool onTop) {
  if (!open_) return;
  open_ = false;
  Piece& p = pieces_.back();
  p.vn = static_cast<uint32_t>(verts_.size()) - p.v0;
  p.in = static_cast<uint32_t>(idx_.size()) - p.i0;
  p.onTop = onTop;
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

int UiBatch::Flush() {
  if (open_) EndPiece();
  const size_t n = pieces_.size();
  // A piece's layer is one above the highest earlier piece it overlaps with a
  // different texture (the same layer for the same texture): drawing by layer
  // keeps every overlap in its original order.
  int maxLayer = 0;
  for (size_t i = 0; i < n; ++i) {
    Piece& p = pieces_[i];
    int layer = 0;
    if (p.onTop) {
      layer = maxLayer + 1;
    } else {
      for (size_t j = i; j-- > 0;) {
        const Piece& q = pieces_[j];
        int need = q.layer + (q.texture == p.texture ? 0 : 1);
        if (need > layer && Overlap(p.bounds, q.bounds)) {
          layer = need;
          if (layer > maxLayer) break;  // nothing can ask for more
        }
      }
    }
    p.layer = layer;
    maxLayer = std::max(maxLayer, layer);
  }
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    const Piece& pa = pieces_[a];
    const Piece& pb = pieces_[b];
    if (pa.layer != pb.layer) return pa.layer < pb.layer;
    if (pa.texture != pb.texture) return std::less<const Texture*>()(pa.texture, pb.texture);
    return a < b;
  });

  int calls = 0;
  for (size_t k = 0; k < n;) {
    const Texture* tex = pieces_[order_[k]].texture;
    outVerts_.clear();
    outIdx_.clear();
    for (; k < n && pieces_[order_[k]].texture == tex; ++k) {
      const Piece& p = pieces_[order_[k]];
      uint32_t base = static_cast<uint32_t>(outVerts_.size());
      outVerts_.insert(outVerts_.end(), verts_.begin() + p.v0, verts_.begin() + p.v0 + p.vn);
      for (uint32_t i = p.i0; i < p.i0 + p.in; ++i) outIdx_.push_back(base + idx_[i]);
    }
    Draw2D::Triangles(tex, outVerts_.data(), outVerts_.size(), outIdx_.data(), outIdx_.size());
    ++calls;
  }
  Begin();
  return calls;
}

}  // namespace wv
