#pragma once
// The app as a whole: its folders, whether it runs headless, quitting.
#include <string>
#include <vector>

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

  // Opens an address (http, https or mailto) with the desktop's handler:
  // xdg-open runs with the address as its only argument, never through a
  // shell. Headless runs do not open anything. Every address asked for is
  // recorded; one of another scheme is refused (false, a warning).
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();
  static void ClearOpenedURLs();

  // The device's stable identifier. The machine id (/etc/machine-id, else
  // /var/lib/dbus/machine-id) stands in for a phone's secure id; "" when unknown.
  static std::string deviceUniqueIdentifier();
  // The first line of an id file, trimmed; "" when it cannot be read.
  static std::string ReadMachineId(const std::string& path);
};

}  // namespace wv
