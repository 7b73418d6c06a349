/*
 * Turns an image's settings into quads or a fan in the UI batch. Populate picks the texture and uv
 * rect, opens a batch piece, hands the geometry to the sliced, filled or plain path and closes the
 * piece. Without a sprite texture it draws from the atlas's white block, so the filled and plain
 * paths yield flat colour.
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>

#include "math/Mathf.h"
#include "ui/GlyphAtlas.h"
#include "ui/UiBatch.h"

namespace wv {
namespace {

// The sprite's rect as uvs of its texture.
Rect SpriteUv(const Sprite& s) {
  float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  // A texture without a size would divide by zero below.
  if (tw <= 0 || th <= 0) return {0, 0, 1, 1};
  return Rect{s.rect.x / tw, s.rect.y / th, s.rect.width / tw, s.rect.height / th};
}

// The largest rect of the sprite's aspect inside r, centred.
Rect FitAspect(const Rect& r, Vector2 spriteSize) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = spriteSize.x / spriteSize.y;
  Rect out = r;
  // Example: a 100 x 50 sprite in a 300 x 100 rect: 3 > 2, so the width becomes 200 and x moves
  // right by 50.
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  }
  return out;
}

// Maps a point of r to the matching point of uv; an axis without length gives the uv's near edge.
Vector2 UvAt(const Rect& r, const Rect& uv, Vector2 p) {
  float tx = r.width > 0 ? (p.x - r.x) / r.width : 0, ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + uv.width * tx, uv.y + uv.height * ty};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  // The name is read first because the next line moves s away.
  std::string n = s ? s->name : std::string();
  sprite = AssetRef<Sprite>(std::move(n), std::move(s));
}

void Image::Populate(const UiDrawContext& ctx) {
  Rect r = ctx.screen;
  if (r.width <= 0 || r.height <= 0) return;
  Color32 c(color * ctx.multiply);
  if (c.a == 0) return;
  const Sprite* s = sprite.get();
  bool textured = s && s->texture;
  Rect uv;
  if (textured) {
    uv = SpriteUv(*s);
    ctx.batch->BeginPiece(s->texture.get());
  } else {
    Vector2 w = ctx.atlas->whiteUv();
    // With a zero-size uv rect every vertex samples the same white point.
    uv = Rect{w.x, w.y, 0, 0};
    ctx.batch->BeginPiece(ctx.atlas->texture().get());
  }
  if (preserveAspect && textured && type != ImageType::Sliced) r = FitAspect(r, s->size());

  // A sliced image without a texture or borders falls through to the plain quad.
  if (type == ImageType::Sliced && textured && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
    populateSliced(ctx, uv, c);
  } else if (type == ImageType::Filled) {
    populateFilled(ctx, r, uv, c);
  } else {
    ctx.batch->AddQuad(r, uv, c);
  }
  ctx.batch->EndPiece();
}

void Image::populateSliced(const UiDrawContext& ctx, const Rect& uv, Color32 c) {
  const Sprite& s = *sprite;
  const Rect& r = ctx.screen;
  // Borders: sprite pixels are canvas units; (left, bottom, right, top).
  float left = s.border.x * ctx.matrix.sx, right = s.border.z * ctx.matrix.sx;
  float top = s.border.w * ctx.matrix.sy, bottom = s.border.y * ctx.matrix.sy;
  // Borders wider than the rect shrink together.
  if (left + right > r.width && left + right > 0) {
    // Example: borders of 30 and 10 in a rect 20 wide give k = 0.5, so they draw 15 and 5 wide and
    // the middle column is empty.
    float k = r.width / (left + right);
    left *= k, right *= k;
  }
  if (top + bottom > r.height && top + bottom > 0) {
    float k = r.height / (top + bottom);
    top *= k, bottom *= k;
  }
  float sw = s.rect.width > 0 ? s.rect.width : 1, sh = s.rect.height > 0 ? s.rect.height : 1;
  float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  float ys[4] = {r.y, r.y + top, r.yMax() - bottom, r.yMax()};
  // The uvs use the borders in sprite pixels, not the shrunk screen sizes, so a squeezed border
  // still shows its whole strip of the sprite.
  float us[4] = {uv.x, uv.x + uv.width * (s.border.x / sw), uv.xMax() - uv.width * (s.border.z / sw), uv.xMax()};
  float vs[4] = {uv.y, uv.y + uv.height * (s.border.w / sh), uv.yMax() - uv.height * (s.border.y / sh), uv.yMax()};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      Rect cellUv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
      ctx.batch->AddQuad(cell, cellUv, c);
    }
}

void Image::populateFilled(const UiDrawContext& ctx, Rect r, const Rect& uv, Color32 c) {
  // NaN and infinities count as empty; the clamp alone would let NaN through.
  float f = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
  if (f <= 0) return;
  if (f >= 1) {
    ctx.batch->AddQuad(r, uv, c);
    return;
  }
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect part = r, partUv = uv;
    if (fillMethod == FillMethod::Horizontal) {
      // Rect and uvs are cut by the same fraction, so the bar uncovers the picture instead of
      // squeezing it.
      part.width = r.width * f;
      partUv.width = uv.width * f;
      if (fillOrigin == 1) {  // from the right
        part.x = r.xMax() - part.width;
        partUv.x = uv.xMax() - partUv.width;
      }
    } else {
      part.height = r.height * f;
      partUv.height = uv.height * f;
      if (fillOrigin != 1) {  // from the bottom (y grows downwards)
        part.y = r.yMax() - part.height;
        partUv.y = uv.yMax() - partUv.height;
      }
    }
    ctx.batch->AddQuad(part, partUv, c);
    return;
  }

  // Radial: a fan from the centre over the part of the boundary swept from
  // the origin direction, clockwise on screen unless fillClockwise is off.
  Vector2 centre = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  static constexpr Vector2 kStarts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // The second modulo brings negative origins into range: -1 gives 3, the left start.
  Vector2 start = kStarts[((fillOrigin % 4) + 4) % 4];
  float dir = fillClockwise ? 1.0f : -1.0f;
  // Boundary point in a direction given as an angle swept from the start.
  auto boundary = [&](float degrees) {
    float a = degrees * Mathf::Deg2Rad * dir;
    // Rotates start by a; since y grows downwards, a positive angle turns clockwise on screen.
    Vector2 d{start.x * std::cos(a) - start.y * std::sin(a), start.x * std::sin(a) + start.y * std::cos(a)};
    float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : INFINITY;
    float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : INFINITY;
    // The ray leaves the rect at the side it meets first; a direction nearly parallel to a side
    // never meets it, hence the infinity above.
    float t = std::min(tx, ty);
    return Vector2{centre.x + d.x * t, centre.y + d.y * t};
  };
  // Swept angle of a direction, 0..360.
  auto sweepOf = [&](Vector2 d) {
    float cross = start.x * d.y - start.y * d.x, dot = start.x * d.x + start.y * d.y;
    float a = std::atan2(cross * dir, dot) * Mathf::Rad2Deg;
    return a < 0 ? a + 360.0f : a;
  };
  float end = 360.0f * f;
  // At most seven points are pushed: the centre, the start, four corners and the end.
  Vertex2D fan[8];
  size_t n = 0;
  auto push = [&](Vector2 p) { fan[n++] = Vertex2D{p, UvAt(r, uv, p), c}; };
  push(centre);
  push(boundary(0));
  float corners[4];
  const Vector2 cornerDirs[4] = {{hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
  for (int k = 0; k < 4; ++k) corners[k] = sweepOf(cornerDirs[k]);
  // Sorting by swept angle puts the corners in fan order. Example: in a square with origin 0 they
  // lie at 45, 135, 225 and 315 degrees, so f = 0.5 (end 180) adds the first two.
  std::sort(corners, corners + 4);
  for (float a : corners)
    if (a > 0 && a < end) push(boundary(a));
  push(boundary(end));
  ctx.batch->AddFan(fan, n);
}

}  // namespace wv
