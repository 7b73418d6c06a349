#pragma once
// The drawable form of a TextLayout at one screen scale: a quad per glyph in
// window pixels relative to the text's top-left, with atlas uvs. Rebuilt only
// when the layout, the scale or the atlas changes; drawing then copies the
// quads at the text's position with the current colours.
#include <cstdint>
#include <vector>

#include "math/Color.h"
#include "render/Draw2D.h"
#include "ui/TextLayout.h"
#include "ui/UiMatrix.h"

namespace wv {

class GlyphAtlas;
class UiBatch;

class TextMesh {
 public:
  // Rasterises missing glyphs; true when the mesh was rebuilt. Glyphs are
  // drawn at pixelsPerUnit but rasterised for canvasScale (the canvas's
  // pixels per unit), so a text in a scaling pop-up reuses its glyphs instead
  // of rasterising every size it passes through; only enlargements pick a
  // larger raster, in quarter steps.
  bool Prepare(const TextLayout& layout, GlyphAtlas& atlas, float pixelsPerUnitX, float pixelsPerUnitY,
               float canvasScale);
  // Stages the quads with the top-left of the text box at `origin` (pixels).
  // Untagged glyphs take `color`; tagged ones their own colour with the
  // alpha of `color`; all are multiplied by `multiply`.
  void Emit(UiBatch& batch, const GlyphAtlas& atlas, Vector2 origin, Color color, Color multiply) const;
  size_t quadCount() const { return quads_.size(); }

 private:
  struct Quad {
    Rect pos, uv;
    Color32 color;
    bool tagged;
  };
  std::vector<Quad> quads_;
  uint64_t layoutVersion_ = 0, atlasGeneration_ = 0;
  const TextLayout* layout_ = nullptr;
  float ppuX_ = 0, ppuY_ = 0, canvasScale_ = 0;
};

}  // namespace wv
