/*
 * Draws the minimap panel and registers its types. Populate works from back to front: a full quad
 * in the frame colour, the part of the map picture under the window, then the icons in rising
 * order. ViewRect decides which square of the world is shown, and both the picture's texture
 * coordinates and PanelPoint derive from it, so picture and icons stay aligned. World z plays the
 * part of y in these 2D rectangles, and it is flipped where it meets the screen, whose rows run
 * downwards.
 */
#include "minimap/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "minimap/MiniMapIcon.h"
#include "render/Texture.h"
#include "ui/GlyphAtlas.h"
#include "ui/UiBatch.h"

namespace wv {

Rect MiniMap::ViewRect() const {
  Vector2 size{worldMax.x - worldMin.x, worldMax.y - worldMin.y};
  // The side is the smallest of viewSize and the picture's two extents, but at least 1, so
  // PanelPoint never divides by zero. A viewSize of 200 over a 150 by 300 world gives 150.
  float v = std::max(1.0f, std::min({viewSize, std::fabs(size.x), std::fabs(size.y)}));
  Vector2 c{(worldMin.x + worldMax.x) * 0.5f, (worldMin.y + worldMax.y) * 0.5f};
  if (Transform* t = target.get()) c = {t->position().x, t->position().z};
  // The window keeps inside the picture.
  float lo = std::min(worldMin.x, worldMax.x), hi = std::max(worldMin.x, worldMax.x);
  // The centre stays half a window from either edge: with a world of -100..100 and v 50, a target
  // at 90 is held at 75. The inner max keeps the upper bound from falling below the lower, which
  // std::clamp does not allow.
  c.x = std::clamp(c.x, lo + v * 0.5f, std::max(lo + v * 0.5f, hi - v * 0.5f));
  lo = std::min(worldMin.y, worldMax.y), hi = std::max(worldMin.y, worldMax.y);
  c.y = std::clamp(c.y, lo + v * 0.5f, std::max(lo + v * 0.5f, hi - v * 0.5f));
  return Rect{c.x - v * 0.5f, c.y - v * 0.5f, v, v};
}

Vector2 MiniMap::PanelPoint(Vector3 world) const {
  Rect view = ViewRect();
  // A z at the window's upper edge gives 0, the top of the panel, and one at its lower edge gives
  // 1.
  return {(world.x - view.x) / view.width, 1.0f - (world.z - view.y) / view.height};
}

void MiniMap::Populate(const UiDrawContext& ctx) {
  Rect r = ctx.screen;
  if (r.width <= 0 || r.height <= 0) return;
  const Texture* white = ctx.atlas->texture().get();
  Vector2 w = ctx.atlas->whiteUv();
  // Zero width and height make every corner sample the same white point, so the vertex colour
  // alone shows.
  Rect whiteUv{w.x, w.y, 0, 0};

  // The frame, then the map inside it.
  ctx.batch->BeginPiece(white);
  // This fills the whole panel, not just a border; the picture then covers the middle. Without a
  // map the frame colour stays visible behind the icons.
  ctx.batch->AddQuad(r, whiteUv, Color32(frameColor * ctx.multiply));
  ctx.batch->EndPiece();
  float inset = std::max(0.0f, frameWidth * ctx.matrix.sx);
  Rect inner{r.x + inset, r.y + inset, std::max(0.0f, r.width - 2 * inset), std::max(0.0f, r.height - 2 * inset)};

  const Sprite* s = map.get();
  float ww = worldMax.x - worldMin.x, wh = worldMax.y - worldMin.y;
  // A zero world extent has no scale to the picture, and the shares below would divide by it.
  if (s && s->texture && ww != 0 && wh != 0) {
    float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
    Rect view = ViewRect();
    // The window as a share of the picture (picture rows run from the top, +z).
    float u0 = (view.x - worldMin.x) / ww, u1 = (view.xMax() - worldMin.x) / ww;
    // With worldMax.y 100, a world height of 200 and a window from z 50 to 100, v0 is 0 and v1 is
    // 0.25: the top quarter.
    float v0 = (worldMax.y - view.yMax()) / wh, v1 = (worldMax.y - view.y) / wh;
    // The sprite may be only a part of its texture, so the shares are taken of its rect, offset by
    // the rect's corner and then divided by the texture size.
    Rect uv{(s->rect.x + u0 * s->rect.width) / tw, (s->rect.y + v0 * s->rect.height) / th,
            (u1 - u0) * s->rect.width / tw, (v1 - v0) * s->rect.height / th};
    ctx.batch->BeginPiece(s->texture.get());
    ctx.batch->AddQuad(inner, uv, Color32(color * ctx.multiply));
    ctx.batch->EndPiece();
  }

  // A copy is sorted because the shared list must keep the order in which icons were enabled,
  // which settles ties.
  std::vector<MiniMapIcon*> icons(MiniMapIcon::all().begin(), MiniMapIcon::all().end());
  // The stable sort leaves icons of equal order as they were enabled, so their overlap does not
  // flicker between frames.
  std::stable_sort(icons.begin(), icons.end(), [](const MiniMapIcon* a, const MiniMapIcon* b) { return a->order < b->order; });
  ctx.batch->BeginPiece(white);
  for (const MiniMapIcon* icon : icons) drawIcon(ctx, *icon, inner, white, w);
  ctx.batch->EndPiece(true);
}

void MiniMap::drawIcon(const UiDrawContext& ctx, const MiniMapIcon& icon, const Rect& inner, const Texture*,
                       Vector2 whiteUv) const {
  if (!icon.isActiveAndEnabled()) return;
  Transform* t = icon.transform();
  Vector2 p = PanelPoint(t->position());
  bool outside = p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1;
  if (outside && !icon.clampToEdge) return;
  const float margin = 0.04f;
  // This applies to icons inside the window too: one at 0.01 is drawn at 0.04, which keeps marks
  // off the very rim.
  p.x = std::clamp(p.x, margin, 1 - margin);
  p.y = std::clamp(p.y, margin, 1 - margin);
  Vector2 c{inner.x + p.x * inner.width, inner.y + p.y * inner.height};
  float radius = icon.size * 0.5f * ctx.matrix.sx;
  Color32 col(icon.color * ctx.multiply);
  // The largest shape, the dot, uses eight of these; put does not check the bound, so a shape with
  // more points needs a larger array.
  Vertex2D v[10];
  size_t n = 0;
  auto put = [&](float x, float y) { v[n++] = Vertex2D{{c.x + x, c.y + y}, whiteUv, col}; };
  switch (icon.shape) {
    case MiniMapShape::Arrow: {
      // Along the heading: world +z is up the screen.
      Vector3 f = t->forward();
      Vector2 d{f.x, -f.z};
      float len = std::sqrt(d.x * d.x + d.y * d.y);
      // An object facing straight up or down has no heading on the ground, so its arrow points up
      // the screen.
      d = len > 1e-4f ? Vector2{d.x / len, d.y / len} : Vector2{0, -1};
      Vector2 side{-d.y, d.x};
      // The tip comes first, then one tail corner, the notch and the other corner. A fan from the
      // tip splits the arrow along the line to the notch, so the hollow tail stays unfilled.
      put(d.x * radius * 1.3f, d.y * radius * 1.3f);
      put(-d.x * radius * 0.8f + side.x * radius, -d.y * radius * 0.8f + side.y * radius);
      put(-d.x * radius * 0.35f, -d.y * radius * 0.35f);
      put(-d.x * radius * 0.8f - side.x * radius, -d.y * radius * 0.8f - side.y * radius);
      break;
    }
    case MiniMapShape::Diamond:
      put(0, -radius);
      put(radius, 0);
      put(0, radius);
      put(-radius, 0);
      break;
    case MiniMapShape::Dot:
      for (int k = 0; k < 8; ++k) {
        // Steps of an eighth of a turn, so k = 2 lies at 90 degrees.
        float a = static_cast<float>(k) * 0.785398f;
        put(std::cos(a) * radius, std::sin(a) * radius);
      }
      break;
  }
  ctx.batch->AddFan(v, n);
}

void RegisterMiniMapTypes() {
  auto& r = TypeRegistry::Get();
  r.EnumType<MiniMapShape>("MiniMapShape",
                           {{"Dot", MiniMapShape::Dot}, {"Arrow", MiniMapShape::Arrow}, {"Diamond", MiniMapShape::Diamond}});
  r.ComponentType<MiniMapIcon>("MiniMapIcon")
      .field("color", &MiniMapIcon::color)
      .field("shape", &MiniMapIcon::shape)
      .field("size", &MiniMapIcon::size)
      .field("order", &MiniMapIcon::order)
      .field("clampToEdge", &MiniMapIcon::clampToEdge);
  r.ComponentType<MiniMap>("MiniMap")
      .base<Graphic>()
      .field("map", &MiniMap::map)
      .field("worldMin", &MiniMap::worldMin)
      .field("worldMax", &MiniMap::worldMax)
      .field("viewSize", &MiniMap::viewSize)
      .field("target", &MiniMap::target)
      .field("frameColor", &MiniMap::frameColor)
      .field("frameWidth", &MiniMap::frameWidth);
}

}  // namespace wv
