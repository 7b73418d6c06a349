/*
 * Overwrites the whole local rotation each frame, so x and y stay at zero.
 */
#include "effects/Rotator.h"

#include "core/Transform.h"
#include "math/Quaternion.h"

namespace wv {

void Rotator::Update() { transform()->SetLocalRotation(Quaternion::Euler(0, 0, Advance())); }

}  // namespace wv
