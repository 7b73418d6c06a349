#pragma once
// The UI's faces: DejaVu Sans regular and bold, loaded once per process from
// the folder named by the setting "ui.fontDir" (the system font folder by
// default). A face that cannot be loaded is reported once and reads as null;
// text using it lays out empty.
#include <memory>

#include "ui/Font.h"

namespace wv {

enum class FontStyle { Normal, Bold };

class FontLibrary {
 public:
  static Font* Get(FontStyle style);
  // Drops the loaded faces (tests that point "ui.fontDir" elsewhere).
  static void Reset();
};

}  // namespace wv
