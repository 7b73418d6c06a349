/*
 * Hands out the picture as a Component, which needs Image's full definition.
 */
#include "effects/BlinkImage.h"

#include "ui/Image.h"

namespace wv {

Component* BlinkImage::blinking() const { return flashingText.get(); }

}  // namespace wv
