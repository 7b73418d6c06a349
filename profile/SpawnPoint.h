#pragma once
// A spawn marker: its position and rotation are the spawn pose.
#include "core/Component.h"

namespace wv {

class SpawnPoint : public Component {};

}  // namespace wv
