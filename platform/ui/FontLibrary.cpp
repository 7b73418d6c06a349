/*
 * Loads each UI face on first request into a process-wide slot and hands out raw pointers; the
 * slot keeps the font alive until a reset.
 */
#include "ui/FontLibrary.h"

#include "core/Log.h"
#include "core/Settings.h"

namespace wv {
namespace {

constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

struct Slot {
  std::shared_ptr<Font> font;
  bool tried = false;
};

Slot (&slots())[2] {
  static Slot s[2];
  return s;
}

}  // namespace

Font* FontLibrary::Get(FontStyle style) {
  int i = style == FontStyle::Bold ? 1 : 0;
  Slot& slot = slots()[i];
  if (!slot.tried) {
    // Set before loading, so a missing file is tried and logged once instead of on every call.
    slot.tried = true;
    std::string path = Settings::GetString("ui.fontDir", kDefaultFontDir) + "/" + kFiles[i];
    std::string err;
    slot.font = Font::FromFile(path, &err);
    if (!slot.font) Debug::LogError("UI font not loaded: " + err);
  }
  return slot.font.get();
}

void FontLibrary::Reset() {
  for (auto& s : slots()) s = Slot{};
}

}  // namespace wv
