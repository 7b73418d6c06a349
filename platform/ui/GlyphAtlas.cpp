#include "ui/GlyphAtlas.h"

#include <algorithm>
#include <atomic>

#include "ui/Font.h"

namespace wv {
namespace {

constexpr int kStartSize = 512;
constexpr int kMaxSize = 2048;
constexpr int kPad = 1;    // empty pixels around each glyph against filtering bleed
constexpr int kWhite = 4;  // the white block's side

// Generations are unique across atlases so a mesh cached against one atlas
// never matches another.
std::atomic<uint64_t> g_generation{1};

uint64_t Key(const Font& f, int glyph, int px) {
  return (static_cast<uint64_t>(f.id()) << 40) | (static_cast<uint64_t>(px) << 24) | static_cast<uint64_t>(glyph & 0xFFFFFF);
}

}  // namespace

GlyphAtlas::GlyphAtlas() {
  texture_ = Texture::Create(1, 1, std::vector<uint8_t>(4, 255));
  reset(kStartSize);
}

void GlyphAtlas::reset(int size) {
  size_ = size;
  pixels_.assign(static_cast<size_t>(size) * size * 4, 0);
  // White rgb everywhere: the shader multiplies by vertex colour, coverage is alpha.
  for (size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
  for (int y = 0; y < kWhite; ++y)
    for (int x = 0; x < kWhite; ++x) pixels_[(static_cast<size_t>(y) * size + x) * 4 + 3] = 255;
  whiteUv_ = {kWhite * 0.5f / size, kWhite * 0.5f / size};
  shelves_.clear();
  nextShelfY_ = 0;
  entries_.clear();
  // The white block sits on the first shelf.
  shelves_.push_back(Shelf{0, kWhite + kPad, kWhite + kPad});
  nextShelfY_ = kWhite + kPad;
  generation_ = g_generation++;
  dirty_ = true;
}

void GlyphAtlas::grow() {
  int newSize = size_ * 2;
  std::vector<uint8_t> bigger(static_cast<size_t>(newSize) * newSize * 4, 0);
  for (size_t i = 0; i < bigger.size(); i += 4) bigger[i] = bigger[i + 1] = bigger[i + 2] = 255;
  for (int y = 0; y < size_; ++y)
    std::copy_n(pixels_.begin() + static_cast<size_t>(y) * size_ * 4, static_cast<size_t>(size_) * 4,
                bigger.begin() + static_cast<size_t>(y) * newSize * 4);
  pixels_ = std::move(bigger);
  // Shelves widen with the atlas; pixel positions stay, uvs change.
  size_ = newSize;
  whiteUv_ = {kWhite * 0.5f / size_, kWhite * 0.5f / size_};
  generation_ = g_generation++;
  dirty_ = true;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  for (auto& s : shelves_)
    if (h <= s.height && s.height <= h * 2 + 4 && s.x + w <= size_) {
      x = s.x;
      y = s.y;
      s.x += w;
      return true;
    }
  if (nextShelfY_ + h > size_ || w > size_) return false;
  shelves_.push_back(Shelf{nextShelfY_, h, w});
  x = 0;
  y = nextShelfY_;
  nextShelfY_ += h;
  return true;
}

const GlyphAtlas::Entry& GlyphAtlas::Get(const Font& font, int glyph, int px) {
  px = std::clamp(px, 1, kMaxPixelSize);
  uint64_t key = Key(font, glyph, px);
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;

  Entry e;
  float scale = font.ScaleFor(static_cast<float>(px));
  int x0, y0, x1, y1;
  font.BitmapBox(glyph, scale, x0, y0, x1, y1);
  int w = x1 - x0, h = y1 - y0;
  e.left = x0;
  e.top = y0;
  if (w > 0 && h > 0) {
    int x = 0, y = 0;
    while (!place(w + kPad, h + kPad, x, y)) {
      if (size_ < kMaxSize) {
        grow();
      } else {
        reset(size_);  // full at the largest size: start over
        if (!place(w + kPad, h + kPad, x, y)) return entries_[key] = e;  // larger than the whole atlas
        break;
      }
    }
    coverage_.assign(static_cast<size_t>(w) * h, 0);
    font.Rasterize(glyph, scale, coverage_.data(), w, h, w);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) pixels_[(static_cast<size_t>(y + r) * size_ + (x + c)) * 4 + 3] = coverage_[r * w + c];
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    dirty_ = true;
  }
  return entries_.emplace(key, e).first->second;
}

Rect GlyphAtlas::UvOf(const Entry& e) const {
  float inv = 1.0f / size_;
  return Rect{e.x * inv, e.y * inv, e.w * inv, e.h * inv};
}

void GlyphAtlas::Upload() {
  if (!dirty_) return;
  texture_->Update(size_, size_, pixels_);
  dirty_ = false;
}

}  // namespace wv
