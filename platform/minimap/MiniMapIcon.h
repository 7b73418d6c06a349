#pragma once
// Marks an object for the minimaps: a coloured mark at its position, an arrow
// along its heading or a dot. Marks register themselves while enabled.
#include <vector>

#include "core/Component.h"
#include "math/Color.h"

namespace wv {

enum class MiniMapShape { Dot, Arrow, Diamond };

class MiniMapIcon : public Component {
 public:
  Color color = Color::white();
  MiniMapShape shape = MiniMapShape::Dot;
  float size = 10;          // canvas units across
  int order = 0;            // higher marks draw over lower ones
  bool clampToEdge = false; // a mark outside the view sits on its rim instead of vanishing

  void OnEnable() override;
  void OnDisable() override;

  // The enabled marks of the loaded scenes, in the order they were enabled.
  static const std::vector<MiniMapIcon*>& all();
};

}  // namespace wv
