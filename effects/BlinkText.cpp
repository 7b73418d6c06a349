/*
 * Gives Blinker's loop its text, asked for again before each switch.
 */
#include "effects/BlinkText.h"

#include "ui/Text.h"

namespace wv {

Component* BlinkText::blinking() const { return flashingText.get(); }

}  // namespace wv
