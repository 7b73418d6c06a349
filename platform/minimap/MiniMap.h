#pragma once
// A minimap panel: a square window of the arena seen from above (north up,
// +z towards the top of the screen), centred on `target`, drawn from a
// picture of the whole arena that covers worldMin..worldMax, with every
// MiniMapIcon inside the window on top. The window keeps inside the picture.
#include <memory>

#include "core/Assets.h"
#include "core/Object.h"
#include "math/Vector2.h"
#include "render/Sprite.h"
#include "ui/Graphic.h"

namespace wv {

class MiniMapIcon;
class Transform;

class MiniMap : public Graphic {
 public:
  AssetRef<Sprite> map;             // the arena from above
  Vector2 worldMin{-100, -100};     // world x, z at the picture's lower-left corner
  Vector2 worldMax{100, 100};       // and at its upper-right corner
  float viewSize = 200;             // metres across the window
  Ref<Transform> target;            // the window's centre; the world's centre without one
  Color frameColor{0.05f, 0.06f, 0.08f, 0.85f};
  float frameWidth = 4;             // canvas units

  // The window shown now, as world x, z of its lower-left corner and its size.
  Rect ViewRect() const;
  // Where a world position lands inside the panel, 0..1 from its top-left
  // corner (outside 0..1 when it lies outside the window).
  Vector2 PanelPoint(Vector3 world) const;

  void Populate(const UiDrawContext& ctx) override;

 private:
  void drawIcon(const UiDrawContext& ctx, const MiniMapIcon& icon, const Rect& inner, const Texture* white,
                Vector2 whiteUv) const;
};

// Registers MiniMap and MiniMapIcon.
void RegisterMiniMapTypes();

}  // namespace wv
