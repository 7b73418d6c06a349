/*
 * Turns a string into positioned glyphs in two stages. decode produces characters, glyph indices
 * and unscaled advances once per update; arrange then breaks and measures them at a given size, so
 * best fit can try many sizes without decoding again. The last arrange call, with keep set, fills
 * the glyph and line lists. version_ grows with each recomputation, which lets a dependent mesh
 * notice a new layout.
 */
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "ui/Utf8.h"

namespace wv {
namespace {
constexpr float kFitSlack = 0.01f;  // box units: rounding in the box must not drop a line
constexpr float kMaxFontSize = 1000;
}  // namespace

bool TextLayout::Update(std::string_view text, const TextSettings& s, Vector2 box) {
  if (valid_ && box == box_ && s == settings_ && text == text_) return false;
  text_.assign(text.data(), text.size());
  settings_ = s;
  box_ = box;
  valid_ = true;
  ++version_;
  // Everything was reset above first, so a missing font leaves a valid, empty layout that is
  // cached like any other.
  font_ = FontLibrary::Get(s.fontStyle);
  glyphs_.clear();
  lines_.clear();
  content_ = {};
  truncated_ = false;
  usedSize_ = std::clamp(s.fontSize, 0.0f, kMaxFontSize);
  ascent_ = glyphHeight_ = lineHeight_ = 0;
  if (!font_) return true;

  decode(text, s);
  if (s.bestFit) {
    // Swapped limits are accepted, and both ends are forced into 1..kMaxFontSize. The plain
    // fontSize plays no part once best fit is on.
    int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(1, std::max(s.minSize, s.maxSize));
    hi = std::min(hi, static_cast<int>(kMaxFontSize));
    lo = std::min(lo, hi);
    auto fits = [&](int size) {
      Vector2 c = arrange(s, static_cast<float>(size), box, false);
      bool wraps = s.horizontalOverflow == HorizontalOverflow::Wrap;
      // A single line is never truncated, so its height needs the c.y test. Width is not tested
      // when wrapping, since long lines break instead.
      return !truncated_ && c.y <= box.y + kFitSlack && (wraps || c.x <= box.x + kFitSlack);
    };
    if (fits(hi)) {
      lo = hi;
    } else {
      // Largest fitting size; the smallest allowed one when nothing fits.
      while (lo < hi) {
        // Rounds up so the range shrinks on success: with lo 10 and hi 11, rounding down would try
        // 10 forever. From 10..40 the first try is 25; if that fits, the next is 33.
        int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
      }
    }
    usedSize_ = static_cast<float>(lo);
  }
  float scale = font_->ScaleFor(usedSize_);
  ascent_ = font_->ascent() * scale;
  glyphHeight_ = (font_->ascent() - font_->descent()) * scale;
  lineHeight_ = (font_->ascent() - font_->descent() + font_->lineGap()) * scale * s.lineSpacing;
  // Arranged again at the final size because the trial runs kept no glyphs and the last one may
  // have used another size.
  content_ = arrange(s, usedSize_, box, true);
  return true;
}

void TextLayout::decode(std::string_view text, const TextSettings& s) {
  chars_.clear();
  Color32 none;
  if (s.richText) {
    ParseRichText(text, none, runs_);
  } else {
    runs_.clear();
    runs_.push_back(TextRun{text, none, false});
  }
  for (auto& run : runs_) {
    for (size_t i = 0; i < run.text.size();) {
      uint32_t cp = DecodeUtf8(run.text, i);
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      if (s.upperCase) cp = ToUpperCodepoint(cp);
      chars_.push_back(Char{cp, run.color, run.tagged});
    }
  }
  glyphOf_.resize(chars_.size());
  advanceOf_.resize(chars_.size());
  xOf_.resize(chars_.size());
  for (size_t k = 0; k < chars_.size(); ++k) {
    uint32_t cp = chars_[k].cp;
    // Glyph 0 also keeps these characters out of the kerning pairs in arrange.
    if (cp < 0x20) {  // line feeds and other controls take no room
      glyphOf_[k] = 0;
      advanceOf_[k] = 0;
      continue;
    }
    const Font::Glyph& g = font_->GlyphFor(cp);
    glyphOf_[k] = g.index;
    advanceOf_[k] = g.advance;
  }
}

Vector2 TextLayout::arrange(const TextSettings& s, float size, Vector2 box, bool keep) {
  truncated_ = false;
  if (keep) {
    glyphs_.clear();
    lines_.clear();
  }
  const size_t n = chars_.size();
  if (n == 0 || size <= 0) return {};
  const float scale = font_->ScaleFor(size);
  const float ascent = font_->ascent() * scale;
  const float glyphHeight = (font_->ascent() - font_->descent()) * scale;
  const float lineH = (font_->ascent() - font_->descent() + font_->lineGap()) * scale * s.lineSpacing;
  const bool wrap = s.horizontalOverflow == HorizontalOverflow::Wrap;

  struct Span {
    size_t begin, end;
    float width;
  };
  // Reused between calls, so the repeated best-fit trials do not allocate each time.
  thread_local std::vector<Span> spans;
  spans.clear();

  size_t i = 0;
  bool more = true;
  while (more) {
    float x = 0;
    int prev = 0;
    long lastSpace = -1;
    size_t j = i;
    bool hard = false;
    for (; j < n; ++j) {
      uint32_t cp = chars_[j].cp;
      if (cp == '\n') {
        hard = true;
        break;
      }
      float kern = prev ? font_->Kerning(prev, glyphOf_[j]) * scale : 0.0f;
      float start = x + kern;
      float end = start + advanceOf_[j] * scale;
      // The first character of a line is accepted whatever its width, so a box narrower than one
      // glyph still makes progress. Spaces may run past the edge and do not cause a break.
      if (wrap && j > i && cp != ' ' && end > box.x + kFitSlack) break;
      xOf_[j] = start;
      x = end;
      if (glyphOf_[j]) prev = glyphOf_[j];
      if (cp == ' ') lastSpace = static_cast<long>(j);
    }
    size_t lineEnd, next;
    if (j < n && !hard) {  // a soft break before chars_[j]
      // The space at the break is dropped. In "aa bb" with the last b too wide, j is 4 and
      // lastSpace 2: this line is 0..2 and the next starts at 3.
      if (lastSpace >= static_cast<long>(i)) {
        lineEnd = static_cast<size_t>(lastSpace);
        next = lineEnd + 1;
      } else {
        lineEnd = j;
        next = j;
      }
    } else {
      lineEnd = j;
      next = hard ? j + 1 : n;
    }
    float width = 0;
    // Trailing spaces and controls are skipped so they do not shift centred or right-aligned
    // lines; a line of nothing but spaces has width 0.
    for (size_t k = lineEnd; k > i; --k)
      if (chars_[k - 1].cp != ' ' && chars_[k - 1].cp >= 0x20) {
        width = xOf_[k - 1] + advanceOf_[k - 1] * scale;
        break;
      }
    spans.push_back(Span{i, lineEnd, width});
    i = next;
    // A final line feed still opens an empty line: "a" plus a line feed gives two spans, the
    // second empty.
    more = i < n || hard;
  }

  // Vertical truncation: the first line always shows.
  size_t kept = spans.size();
  if (s.verticalOverflow == VerticalOverflow::Truncate) {
    for (size_t k = 1; k < spans.size(); ++k)
      if (k * lineH + glyphHeight > box.y + kFitSlack) {
        kept = k;
        truncated_ = true;
        break;
      }
  }
  Vector2 content{0, (kept - 1) * lineH + glyphHeight};
  for (size_t k = 0; k < kept; ++k) content.x = std::max(content.x, spans[k].width);
  if (!keep) return content;

  // Negative when the content is taller than the box; with a non-zero alignment factor the text
  // then starts above the box.
  const float top = (box.y - content.y) * AlignmentY(s.alignment);
  const float ax = AlignmentX(s.alignment);
  for (size_t k = 0; k < kept; ++k) {
    const Span& sp = spans[k];
    TextLine line;
    line.firstGlyph = static_cast<int>(glyphs_.size());
    line.width = sp.width;
    line.x = (box.x - sp.width) * ax;
    line.baseline = top + ascent + k * lineH;
    for (size_t c = sp.begin; c < sp.end; ++c) {
      // Spaces and controls yield no glyph, so a line's glyphCount can be less than its character
      // count.
      if (chars_[c].cp == ' ' || chars_[c].cp < 0x20) continue;
      glyphs_.push_back(LaidGlyph{glyphOf_[c], line.x + xOf_[c], line.baseline, chars_[c].color, chars_[c].tagged});
    }
    line.glyphCount = static_cast<int>(glyphs_.size()) - line.firstGlyph;
    lines_.push_back(line);
  }
  return content;
}

}  // namespace wv
