#pragma once
// A marker of the free-driving area; it has no fields and no behaviour.
#include "core/Component.h"

namespace wv {

class FreeModeVehicleCreater : public Component {};

}  // namespace wv
