#pragma once
// A picture (or a plain colour block without one). Simple stretches the
// sprite over the rect (or fits it, keeping its aspect, with
// preserveAspect); Sliced keeps the sprite's borders at their size and
// stretches the middle; Filled shows fillAmount (0..1) of it: a bar from
// one side (Horizontal: origin 0 left, 1 right; Vertical: 0 bottom, 1 top)
// or a clock sweep (Radial: origin 0 top, 1 right, 2 bottom, 3 left).
#include <memory>

#include "core/Assets.h"
#include "render/Sprite.h"
#include "ui/Graphic.h"

namespace wv {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Graphic {
 public:
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;  // kept as set; drawing clamps it to 0..1
  bool fillClockwise = true;

  // A picture made in code (a downloaded image, a flag).
  void SetSprite(std::shared_ptr<Sprite> s);

  void Populate(const UiDrawContext& ctx) override;

 private:
  void populateSliced(const UiDrawContext& ctx, const Rect& uv, Color32 c);
  void populateFilled(const UiDrawContext& ctx, Rect r, const Rect& uv, Color32 c);
};

}  // namespace wv
