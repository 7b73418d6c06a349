/*
 * Passes the promo-link record through NrbfDecode and NrbfEncode, the typed ends of its byte
 * format.
 */
#include "ads/PromoDataFile.h"

namespace wv {

PromoDataSrialized ReadPromoData(std::span<const uint8_t> bytes) { return NrbfDecode<PromoDataSrialized>(bytes); }

std::vector<uint8_t> WritePromoData(const PromoDataSrialized& data) { return NrbfEncode(data); }

}  // namespace wv
