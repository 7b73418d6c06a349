#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "nrbf/NrbfBinding.h"
#include "profile/GameAssembly.h"

namespace wv {

// One built-in promotion link of the promo-link file, with its clicked flag.
struct PromoDataSerializeableScript {
  int32_t Id = 0;
  std::optional<std::string> gameLink;
  bool isPromoClicked = false;
};

template <>
struct NrbfRecord<PromoDataSerializeableScript> {
  static constexpr std::string_view className = "PromoDataSerializeableScript";
  static constexpr std::string_view library = kGameAssembly;
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("Id", r.Id);
    v("gameLink", r.gameLink);
    v("isPromoClicked", r.isPromoClicked);
  }
};

}  // namespace wv
