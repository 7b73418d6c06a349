#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ads/PromoDataSrialized.h"

namespace wv {

// The promo-link file's bytes <-> its record. Reading throws NrbfError for a file that is
// not a readable promo-link file.
PromoDataSrialized ReadPromoData(std::span<const uint8_t> bytes);
std::vector<uint8_t> WritePromoData(const PromoDataSrialized& data);

}  // namespace wv
