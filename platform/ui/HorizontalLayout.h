#pragma once
// Children left to right (see ListLayout).
#include "ui/ListLayout.h"

namespace wv {

class HorizontalLayout final : public ListLayout {
 public:
  bool vertical() const override { return false; }
};

}  // namespace wv
