#pragma once
namespace wv {

// Registers the cross-promotion components: the feed and picture cache, the
// promo-link store with its defaults, and the promotion views.
void RegisterPromoTypes();

}  // namespace wv
