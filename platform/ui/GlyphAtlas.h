#pragma once
// One RGBA texture holding every rasterised glyph (white, coverage in alpha)
// plus a white block, so plain quads and text share one batch. Glyphs are
// rasterised on first use at the pixel size they are drawn at and packed on
// shelves; a full atlas grows (512 -> 1024 -> 2048) and, at its largest,
// starts over. Either moves glyphs: generation() changes and cached text
// meshes rebuild.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "math/Vector2.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace wv {

class Font;

class GlyphAtlas {
 public:
  struct Entry {
    int x = 0, y = 0, w = 0, h = 0;  // pixels in the atlas (w = 0: nothing to draw)
    int left = 0, top = 0;           // bitmap offset from the pen on the baseline (y down)
  };

  GlyphAtlas();

  // The glyph at an integer pixel size (clamped to 1..kMaxPixelSize).
  const Entry& Get(const Font& font, int glyph, int pixelSize);
  static constexpr int kMaxPixelSize = 200;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  int width() const { return size_; }
  int height() const { return size_; }
  Rect UvOf(const Entry& e) const;
  // A uv point inside the white block (untextured quads).
  Vector2 whiteUv() const { return whiteUv_; }
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return entries_.size(); }
  // Sends pixels rasterised since the last call to the texture.
  void Upload();

 private:
  struct Shelf {
    int y, height, x;
  };
  bool place(int w, int h, int& x, int& y);
  void reset(int size);
  void grow();

  int size_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
  std::shared_ptr<Texture> texture_;
  Vector2 whiteUv_;
  uint64_t generation_ = 0;
  bool dirty_ = true;
  std::vector<uint8_t> coverage_;  // scratch for one glyph
};

}  // namespace wv
