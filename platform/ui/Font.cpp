/*
 * Wraps stb_truetype to load one face and serve its metrics, kerning and glyph bitmaps. FromFile
 * reads the bytes and hands them to FromMemory, which checks and parses them; a Font is returned
 * only once its face is in place. Metrics stay in font units, and glyph lookups are cached, so
 * GlyphFor changes the object while the other queries are const.
 */
#include "ui/Font.h"

#include <atomic>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "core/Files.h"

namespace wv {

// stb_truetype reads from the caller's bytes instead of copying them, so data must live as long as
// info and must not be reallocated once stbtt_InitFont has run.
struct Font::Face {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
};

namespace {
std::atomic<uint32_t> g_nextFontId{1};
// The face of one font file is a few hundred kilobytes; anything far larger
// is not a font we ship.
constexpr size_t kMaxFontBytes = FileCaps::kFont;
}  // namespace

// Defined here because destroying the unique_ptr needs the complete Face, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string* error) {
  std::string text, err;
  if (ReadResult r = ReadFileCapped(path, kMaxFontBytes, text, &err); r != ReadResult::Ok) {
    if (error) *error = r == ReadResult::Missing ? "cannot open font file " + path : "font file: " + err;
    return nullptr;
  }
  std::vector<uint8_t> data(text.begin(), text.end());
  // Frees the first copy of the file before parsing; clear() would keep its capacity.
  std::string().swap(text);
  auto f = FromMemory(std::move(data), &err);
  if (!f && error) *error = err + ": " + path;
  return f;
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> data, std::string* error) {
  auto face = std::make_unique<Face>();
  face->data = std::move(data);
  // The table directory must lie inside the data before stb_truetype reads it.
  if (face->data.size() < 12 || stbtt_GetNumberOfFonts(face->data.data()) < 1) {
    if (error) *error = "not a TrueType font";
    return nullptr;
  }
  int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || static_cast<size_t>(offset) >= face->data.size() ||
      !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    if (error) *error = "not a TrueType font";
    return nullptr;
  }
  // The constructor is private, so std::make_shared cannot call it.
  std::shared_ptr<Font> f(new Font());
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
  f->ascent_ = static_cast<float>(asc);
  f->descent_ = static_cast<float>(desc);
  f->lineGap_ = static_cast<float>(gap);
  // ScaleForMappingEmToPixels(1) = 1 / unitsPerEm.
  float perUnit = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  f->unitsPerEm_ = perUnit > 0 ? 1.0f / perUnit : 2048.0f;
  f->hasKerning_ = face->info.kern != 0 || face->info.gpos != 0;
  f->face_ = std::move(face);
  f->id_ = g_nextFontId++;
  f->direct_.resize(kDirect);
  f->directKnown_.resize(kDirect, false);
  return f;
}

// The returned reference stays valid for the font's life: the flat table is not resized after
// loading, and unordered_map keeps element addresses when it rehashes.
const Font::Glyph& Font::GlyphFor(uint32_t cp) {
  auto make = [&]() {
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face_->info, g.index, &adv, &lsb);
    g.advance = static_cast<float>(adv);
    return g;
  };
  if (cp < kDirect) {
    if (!directKnown_[cp]) {
      direct_[cp] = make();
      directKnown_[cp] = true;
    }
    return direct_[cp];
  }
  auto it = others_.find(cp);
  if (it == others_.end()) it = others_.emplace(cp, make()).first;
  return it->second;
}

float Font::Kerning(int a, int b) const {
  // Glyph 0 stands for a missing glyph, so a pair with it gets no kerning.
  if (!hasKerning_ || a == 0 || b == 0) return 0;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, a, b));
}

void Font::BitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const {
  stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
}

void Font::Rasterize(int glyph, float scale, uint8_t* out, int w, int h, int stride) const {
  stbtt_MakeGlyphBitmap(&face_->info, out, w, h, stride, scale, scale, glyph);
}

}  // namespace wv
