#pragma once
// A picture for UI images and buttons: a texture, the pixel rectangle it uses
// and its pivot. Loaded by resource name through Assets:
//   "ui/button"   -> content/sprites/ui/button.png
//   "flags/de"    -> a country flag by two-letter code (Debian's flag set; "ew" is our world flag)
// A picture may have a description beside it (content/sprites/ui/button.json)
// with its 9-slice border in pixels and its pivot:
//   {"border": [left, bottom, right, top], "pivot": [0.5, 0.5]}
#include <memory>
#include <string>

#include "math/Vector2.h"
#include "math/Vector4.h"
#include "render/Texture.h"

namespace wv {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

class Sprite {
 public:
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                      // pixels inside the texture
  Vector2 pivot{0.5f, 0.5f};      // normalised
  Vector4 border;                 // 9-slice borders in pixels (left, bottom, right, top)

  static std::shared_ptr<Sprite> FromTexture(std::string name, std::shared_ptr<Texture> tex);
  Vector2 size() const { return {rect.width, rect.height}; }
};

// Registers the Sprite and Texture asset loaders (content/sprites, flags).
void RegisterPictureLoaders();

}  // namespace wv
