#pragma once
// The system clipboard: SDL's while the video system runs (a window exists);
// otherwise, as in headless runs, only remembered here. The last text set
// is always kept, so tests can read what the game put there.
#include <string>

namespace wv {

struct Clipboard {
  static void SetText(const std::string& utf8);
  // The system clipboard's text while a window exists, else the last text set.
  static std::string GetText();
  // The last text the game set ("" before any).
  static const std::string& lastSetText();
};

}  // namespace wv
