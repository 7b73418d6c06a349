#pragma once
// One built-in promotion link, set in the scene: the default of a link of the
// promo-link file.
#include <cstdint>
#include <string>

#include "core/Component.h"

namespace wv {

class PromoDataScript : public Component {
 public:
  int32_t Id = 0;
  std::string gameLink;  // a store address
  bool isPromoClicked = false;
};

}  // namespace wv
