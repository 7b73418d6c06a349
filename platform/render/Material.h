#pragma once
// How a surface is drawn: a colour, an optional texture, lighting on or off,
// vertex colours, and a blend mode; lit surfaces may shine (a highlight from
// the sun and the sky mirrored at grazing angles, as on car paint). Materials
// are assets (content/materials/NAME.json: {"color": "#RRGGBB[AA]" or
// [r,g,b,a], "texture": "sprite name", "blend": "Opaque"|"Alpha"|"Additive",
// "lit": true, "vertexColors": false, "fog": true, "tiling": [x, y],
// "scroll": [x, y], "specular": 0, "shininess": 48, "vertexGloss": false}),
// "builtin/default" and friends, or made in code.
#include <memory>
#include <string>

#include "core/Value.h"
#include "math/Color.h"
#include "math/Vector2.h"
#include "render/Texture.h"

namespace wv {

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture> texture;  // null: untextured
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  bool vertexColors = false;  // multiply by the mesh's vertex colours (alpha too)
  bool fog = true;
  Vector2 tiling{1, 1};
  Vector2 scroll;       // texture offset per game second (running water)
  float specular = 0;   // 0 matte .. 1 a clear coat: highlight and sky reflection
  float shininess = 48; // highlight tightness (Blinn-Phong exponent)
  // Opaque vertex-coloured meshes: the vertex alpha scales `specular` (paint
  // shines, tyres do not) instead of being opacity.
  bool vertexGloss = false;
  int renderQueue = 0;  // transparent items: lower first at equal depth

  bool transparent() const { return blend != BlendMode::Opaque || color.a < 1; }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  // Reads a material description; null with `error` set on a bad one.
  static std::shared_ptr<Material> FromValue(const std::string& name, const Value& v, std::string& error);
};

// Registers the Material and Mesh asset loaders.
void RegisterMaterialAndMeshLoaders();

}  // namespace wv
