/*
 * Writes the whole local position, so x and z are held at zero.
 */
#include "effects/SinMover.h"

#include "core/Transform.h"

namespace wv {

void SinMover::Update() { transform()->SetLocalPosition(Vector3(0, Advance(), 0)); }

}  // namespace wv
