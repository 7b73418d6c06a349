/*
 * Keeps the last text set in a function-local static and also hands it to SDL while video is up,
 * when reads come from SDL and may return text copied in another program.
 */
#include "input/Clipboard.h"

#include <SDL.h>

namespace wv {
namespace {

std::string& last() {
  static std::string text;
  return text;
}

bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void Clipboard::SetText(const std::string& utf8) {
  last() = utf8;
  if (HasVideo()) SDL_SetClipboardText(utf8.c_str());
}

std::string Clipboard::GetText() {
  if (!HasVideo()) return last();
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL passes ownership of the buffer to the caller, so it is freed once copied.
  SDL_free(text);
  return out;
}

const std::string& Clipboard::lastSetText() { return last(); }

}  // namespace wv
