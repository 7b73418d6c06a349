#pragma once
// The app as a whole: its folders, whether it runs headless, quitting.
#include <string>

namespace wv {

struct Application {
  // Where saves and user settings live: --data-dir, else $XDG_DATA_HOME/wreckvale,
  // else ~/.local/share/wreckvale. Created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  static const std::string& contentPath();
  static bool isHeadless();
  // Not running inside an editor: always true for this engine.
  static bool isPlayer() { return true; }
  static void Quit(int exitCode = 0);
};

}  // namespace wv
