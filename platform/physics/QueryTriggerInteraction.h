#pragma once

namespace wv {

// Whether a query reports trigger volumes.
enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers() decides
  Ignore,
  Collide,
};

}  // namespace wv
