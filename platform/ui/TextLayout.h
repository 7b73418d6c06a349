#pragma once
// Lays a string out in a box: rich-text colours, upper case, line breaks at
// spaces (or inside a word longer than the line), nine-way alignment, line
// spacing, vertical truncation and best fit. Units are those of the box
// (canvas units); the result is scale-free, so the same layout serves any
// window size. A layout is recomputed only when its inputs change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/Color.h"
#include "math/Vector2.h"
#include "ui/Alignment.h"
#include "ui/FontLibrary.h"
#include "ui/RichText.h"

namespace wv {

enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

struct TextSettings {
  FontStyle fontStyle = FontStyle::Normal;
  float fontSize = 14;
  Alignment alignment = Alignment::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1;
  bool richText = true;
  bool upperCase = false;
  bool bestFit = false;
  int minSize = 10, maxSize = 40;
  bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
  int glyph = 0;
  float x = 0, y = 0;  // pen on the baseline, relative to the box's top-left
  Color32 color;       // the tag colour when `tagged`
  bool tagged = false;
};

struct TextLine {
  int firstGlyph = 0, glyphCount = 0;
  float x = 0, width = 0;  // left edge after alignment, width without trailing spaces
  float baseline = 0;
};

class TextLayout {
 public:
  // Lays `text` out unless text, settings and box are those of the last call.
  // True when the layout changed.
  bool Update(std::string_view text, const TextSettings& settings, Vector2 box);

  const std::vector<LaidGlyph>& glyphs() const { return glyphs_; }
  const std::vector<TextLine>& lines() const { return lines_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // Widest line and the height of the kept lines, in box units.
  Vector2 contentSize() const { return content_; }
  // The size used after best fit.
  float fontSize() const { return usedSize_; }
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }            // of the used size, box units
  float glyphHeight() const { return glyphHeight_; }  // ascent to descent
  Font* font() const { return font_; }
  uint64_t version() const { return version_; }
  // Whether any line was cut by vertical truncation.
  bool truncated() const { return truncated_; }

 private:
  struct Char {
    uint32_t cp;
    Color32 color;
    bool tagged;
  };
  void decode(std::string_view text, const TextSettings& s);
  // Breaks and places the decoded characters at `size`; returns the content size.
  Vector2 arrange(const TextSettings& s, float size, Vector2 box, bool keepResult);

  std::string text_;
  TextSettings settings_;
  Vector2 box_{-1, -1};
  bool valid_ = false;
  uint64_t version_ = 0;

  Font* font_ = nullptr;
  std::vector<TextRun> runs_;
  std::vector<Char> chars_;
  std::vector<int> glyphOf_;
  std::vector<float> advanceOf_, xOf_;
  std::vector<LaidGlyph> glyphs_;
  std::vector<TextLine> lines_;
  Vector2 content_;
  float usedSize_ = 0, lineHeight_ = 0, ascent_ = 0, glyphHeight_ = 0;
  bool truncated_ = false;
};

}  // namespace wv
