/*
 * Converts a layout's glyphs to pixel quads that point into the glyph atlas, then copies them into
 * a batch. Prepare does the costly part and returns early while layout, scales and atlas
 * generation match the last build. Emit adds position and colour, so moving or recolouring a text
 * needs no rebuild. It must follow Prepare, because an atlas change leaves the stored uvs stale.
 */
#include "ui/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "ui/GlyphAtlas.h"
#include "ui/UiBatch.h"

namespace wv {

bool TextMesh::Prepare(const TextLayout& layout, GlyphAtlas& atlas, float ppuX, float ppuY, float canvasScale) {
  if (layout_ == &layout && layoutVersion_ == layout.version() && atlasGeneration_ == atlas.generation() &&
      ppuX_ == ppuX && ppuY_ == ppuY && canvasScale_ == canvasScale)
    return false;
  float raster = canvasScale > 0 ? canvasScale : ppuY;
  // Enlargement rounds up to the next quarter, at most 4 times: canvasScale 1 and ppuY 1.3 give
  // 1.5. Within 1% the canvas raster is kept.
  if (ppuY > raster * 1.01f) raster *= std::min(4.0f, std::ceil(ppuY / raster * 4) / 4);
  Font* font = layout.font();
  // A rebuild can move earlier glyphs of this same text (the atlas grew or
  // started over); build again then, at most a few times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint64_t generation = atlas.generation();
    quads_.clear();
    if (font) {
      float target = layout.fontSize() * ppuY;
      int px = std::clamp(static_cast<int>(std::lround(layout.fontSize() * raster)), 1, GlyphAtlas::kMaxPixelSize);
      // Font size 20 at those scales gives target 26 and px 30, so k is about 0.867. It also makes
      // up for px being clamped.
      float k = target / static_cast<float>(px);  // raster size to drawn size
      for (const LaidGlyph& g : layout.glyphs()) {
        GlyphAtlas::Entry e = atlas.Get(*font, g.glyph, px);
        if (e.w == 0) continue;
        // The pen is rounded to a whole pixel before the bitmap offset is added.
        float x = std::round(g.x * ppuX) + e.left * k;
        float y = std::round(g.y * ppuY) + e.top * k;
        quads_.push_back(Quad{Rect{x, y, e.w * k, e.h * k}, {}, g.color, g.tagged});
        // Uvs are read after the loop: the atlas size may still change.
        quads_.back().uv = Rect{static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.w),
                                static_cast<float>(e.h)};
      }
    }
    if (atlas.generation() == generation) break;
  }
  // One factor serves both axes, which requires a square atlas.
  float inv = 1.0f / static_cast<float>(atlas.width());
  for (auto& q : quads_) q.uv = Rect{q.uv.x * inv, q.uv.y * inv, q.uv.width * inv, q.uv.height * inv};
  layout_ = &layout;
  layoutVersion_ = layout.version();
  atlasGeneration_ = atlas.generation();
  ppuX_ = ppuX;
  ppuY_ = ppuY;
  canvasScale_ = canvasScale;
  return true;
}

void TextMesh::Emit(UiBatch& batch, const GlyphAtlas& atlas, Vector2 origin, Color color, Color multiply) const {
  if (quads_.empty()) return;
  Color32 plain(color * multiply);
  batch.BeginPiece(atlas.texture().get());
  Vertex2D* v = batch.AddQuads(quads_.size());
  for (const Quad& q : quads_) {
    Color32 c = plain;
    if (q.tagged) {
      Color t = q.color;
      // The tag supplies the colour, but fading the text through its alpha still fades tagged
      // glyphs.
      t.a *= color.a;
      c = Color32(t * multiply);
    }
    float x0 = origin.x + q.pos.x, y0 = origin.y + q.pos.y, x1 = x0 + q.pos.width, y1 = y0 + q.pos.height;
    v[0] = {{x0, y0}, {q.uv.x, q.uv.y}, c};
    v[1] = {{x1, y0}, {q.uv.xMax(), q.uv.y}, c};
    v[2] = {{x1, y1}, {q.uv.xMax(), q.uv.yMax()}, c};
    v[3] = {{x0, y1}, {q.uv.x, q.uv.yMax()}, c};
    v += 4;
  }
  batch.EndPiece();
}

}  // namespace wv
