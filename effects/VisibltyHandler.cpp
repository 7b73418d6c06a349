/*
 * Passes the renderer's visibility callbacks on to visibilityInterface; with no target set, both
 * do nothing.
 */
#include "effects/VisibltyHandler.h"

#include "effects/VisibilityInterface.h"

namespace wv {

void VisibltyHandler::OnBecameVisible() {
  if (visibilityInterface) visibilityInterface->BecameVisible();
}

void VisibltyHandler::OnBecameInvisible() {
  if (visibilityInterface) visibilityInterface->BecameInvisible();
}

}  // namespace wv
