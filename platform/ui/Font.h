#pragma once
// A TrueType face: metrics for layout and glyph rasterising for the atlas.
// Sizes are em sizes in pixels (or canvas units); metrics come out in the
// same unit once multiplied by ScaleFor(size).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace wv {

class Font {
 public:
  struct Glyph {
    int index = 0;        // 0: the face has no glyph for the code point
    float advance = 0;    // font units
  };

  // Null with `error` set when the file cannot be read or is not a font.
  static std::shared_ptr<Font> FromFile(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> data, std::string* error = nullptr);
  ~Font();

  // A process-unique number (atlas keys).
  uint32_t id() const { return id_; }
  float ScaleFor(float emSize) const { return emSize / unitsPerEm_; }
  float ascent() const { return ascent_; }    // font units above the baseline
  float descent() const { return descent_; }  // font units below it (negative)
  float lineGap() const { return lineGap_; }

  // Cached per code point.
  const Glyph& GlyphFor(uint32_t codepoint);
  float Kerning(int glyphA, int glyphB) const;  // font units

  // The glyph's bitmap box in pixels relative to the pen on the baseline (y down).
  void BitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const;
  // 8-bit coverage into `out` (rows of `stride` bytes), w x h from BitmapBox.
  void Rasterize(int glyph, float scale, uint8_t* out, int w, int h, int stride) const;

 private:
  struct Face;
  Font() = default;
  std::unique_ptr<Face> face_;
  uint32_t id_ = 0;
  float unitsPerEm_ = 2048, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  bool hasKerning_ = false;
  static constexpr uint32_t kDirect = 0x500;  // Latin, Greek and Cyrillic: a flat table
  std::vector<Glyph> direct_;
  std::vector<bool> directKnown_;
  std::unordered_map<uint32_t, Glyph> others_;
};

}  // namespace wv
