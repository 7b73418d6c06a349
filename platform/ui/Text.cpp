/*
 * Connects a text's public fields to its cached layout and glyph mesh. The fields carry no change
 * tracking: layout() passes them all in and TextLayout decides whether to redo the work. Prepare
 * has to run before Populate, which emits whatever quads the mesh last built.
 */
#include "ui/Text.h"

#include <cmath>

#include "ui/UiBatch.h"

namespace wv {

TextSettings Text::settings() const {
  TextSettings s;
  s.fontStyle = fontStyle;
  s.fontSize = static_cast<float>(fontSize);
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.richText = richText;
  s.upperCase = upperCase;
  s.bestFit = bestFit;
  s.minSize = minSize;
  s.maxSize = maxSize;
  return s;
}

const TextLayout& Text::layout() {
  layout_.Update(text, settings(), Vector2{localRect_.width, localRect_.height});
  return layout_;
}

// Measures in a separate TextLayout so the cached drawing layout is not evicted. The constant zero
// box keeps the result independent of the rect; line feeds still break, and the widest line
// counts.
float Text::preferredWidth() {
  TextSettings s = settings();
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  s.verticalOverflow = VerticalOverflow::Overflow;
  s.bestFit = false;
  measure_.Update(text, s, Vector2{0, 0});
  return measure_.contentSize().x;
}

Rect Text::CaretRect() {
  const TextLayout& l = layout();
  float h = l.glyphHeight();
  // No lines means empty text, no font or a zero size; the caret then goes where alignment would
  // place an empty line.
  if (l.lines().empty()) {
    float x = localRect_.x + localRect_.width * AlignmentX(alignment);
    float y = localRect_.y + (localRect_.height - h) * AlignmentY(alignment);
    return Rect{x, y, 0, h};
  }
  const TextLine& last = l.lines().back();
  return Rect{localRect_.x + last.x + last.width, localRect_.y + last.baseline - l.ascent(), 0, h};
}

void Text::Prepare(const UiDrawContext& ctx) {
  const TextLayout& l = layout();
  mesh_.Prepare(l, *ctx.atlas, std::fabs(ctx.matrix.sx), std::fabs(ctx.matrix.sy), ctx.canvasScale);
}

void Text::Populate(const UiDrawContext& ctx) {
  // Snapped to whole pixels so glyphs stay sharp.
  Vector2 origin = ctx.matrix.Apply(Vector2{localRect_.x, localRect_.y});
  origin = {std::round(origin.x), std::round(origin.y)};
  mesh_.Emit(*ctx.batch, *ctx.atlas, origin, color, ctx.multiply);
}

}  // namespace wv
