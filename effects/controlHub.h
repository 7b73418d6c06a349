#pragma once
// A marker that scene content places on objects; it has no behaviour.
#include "core/Component.h"

namespace wv {

class controlHub : public Component {};

}  // namespace wv
