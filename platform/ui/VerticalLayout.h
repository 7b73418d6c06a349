#pragma once
// Children top to bottom (see ListLayout).
#include "ui/ListLayout.h"

namespace wv {

class VerticalLayout final : public ListLayout {
 public:
  bool vertical() const override { return true; }
};

}  // namespace wv
