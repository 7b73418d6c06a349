#pragma once
// The scene's default promotion links, in the order the promo-link file lists them.
#include <vector>

#include "ads/PromoDataScript.h"
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class PromoData : public Component {
 public:
  std::vector<Ref<PromoDataScript>> PromoListList;
};

}  // namespace wv
