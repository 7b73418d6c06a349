#pragma once
// A text in its rect: UTF-8, DejaVu Sans regular or bold, em size in canvas
// units, nine-way alignment, wrapping or overflow, vertical truncation, best
// fit, line spacing, an upper-case option and rich-text colour tags
// (<color=#RRGGBB>…</color>, see RichText.h). Layout and glyph quads are
// cached and redone only when the text, its settings, its size or the screen
// scale change, so a static text costs a copy of its quads per frame.
#include <string>

#include "ui/Graphic.h"
#include "ui/TextLayout.h"
#include "ui/TextMesh.h"

namespace wv {

class Text : public Graphic {
 public:
  std::string text;
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;
  Alignment alignment = Alignment::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1;
  bool richText = true;
  bool upperCase = false;
  bool bestFit = false;
  int minSize = 10, maxSize = 40;

  void SetText(std::string t) { text = std::move(t); }

  // The layout of the current text in its rect of the latest layout pass
  // (brought up to date on demand).
  const TextLayout& layout();
  int lineCount() { return layout().lineCount(); }
  // Size of the laid-out text in canvas units.
  Vector2 contentSize() { return layout().contentSize(); }
  // Width of the text on one line, without wrapping.
  float preferredWidth();
  // After best fit.
  float usedFontSize() { return layout().fontSize(); }
  // Where a caret after the last character goes, in the text's layout space.
  Rect CaretRect();

  void Prepare(const UiDrawContext& ctx) override;
  void Populate(const UiDrawContext& ctx) override;

 private:
  TextSettings settings() const;
  TextLayout layout_;
  TextLayout measure_;  // unwrapped, for preferredWidth
  TextMesh mesh_;
};

}  // namespace wv
