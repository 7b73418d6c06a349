#pragma once

#include <memory>
#include <optional>

#include "ads/PromoDataSerializeableScript.h"
#include "nrbf/NrbfBinding.h"
#include "profile/GameAssembly.h"

namespace wv {

// The root of the promo-link file: the list of built-in promotion links.
struct PromoDataSrialized {
  std::optional<NrbfList<std::shared_ptr<PromoDataSerializeableScript>>> PromoListList;
};

template <>
struct NrbfRecord<PromoDataSrialized> {
  static constexpr std::string_view className = "PromoDataSrialized";
  static constexpr std::string_view library = kGameAssembly;
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("PromoListList", r.PromoListList);
  }
};

}  // namespace wv
