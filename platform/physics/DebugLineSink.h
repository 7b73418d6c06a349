#pragma once
// Where debug geometry goes (colliders, contacts, wheel rays, navigation
// paths). The renderer implements it to draw lines; tests collect them.
#include "math/Color.h"
#include "math/Vector3.h"

namespace wv {

class DebugLineSink {
 public:
  virtual ~DebugLineSink() = default;
  virtual void Line(Vector3 from, Vector3 to, Color color) = 0;
};

}  // namespace wv
