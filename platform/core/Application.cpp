/*
 * Answers process-wide questions about folders, headless mode and machine identity. The data
 * folder is picked and created on first use, then cached for later calls, unless
 * SetPersistentDataPath has already stored one. Content path, headless state and quitting are
 * passed to the Engine.
 */
#include "core/Application.h"

#include <cstdlib>
#include <filesystem>

#include "core/Engine.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Text.h"

namespace wv {

namespace {
std::string& dataPathStore() {
  static std::string p;
  return p;
}
}  // namespace

const std::string& Application::persistentDataPath() {
  std::string& p = dataPathStore();
  if (p.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg) p = std::string(xdg) + "/wreckvale";
    else if (home && *home) p = std::string(home) + "/.local/share/wreckvale";
    else p = "./wreckvale-data";
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // A failure only logs: the path stays cached, so later calls do not try again.
    if (ec) Debug::LogWarning("Cannot create the data folder " + p + ": " + ec.message());
  }
  return p;
}

void Application::SetPersistentDataPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) Debug::LogWarning("Cannot create the data folder " + path + ": " + ec.message());
  dataPathStore() = std::move(path);
}

const std::string& Application::contentPath() { return Engine::Get().contentDir(); }

bool Application::isHeadless() { return Engine::Get().headless(); }

void Application::Quit(int exitCode) { Engine::Get().Quit(exitCode); }

std::string Application::ReadMachineId(const std::string& path) {
  std::string text;
  if (ReadFileCapped(path, 4096, text) != ReadResult::Ok) return {};
  // Keeps the first line only; without a newline, find returns npos and substr takes the whole
  // text.
  return Trim(text.substr(0, text.find('\n')));
}

std::string Application::deviceUniqueIdentifier() {
  std::string id = ReadMachineId("/etc/machine-id");
  // Tried when the first file is unreadable or its first line is blank; if both fail, the
  // identifier is empty.
  if (id.empty()) id = ReadMachineId("/var/lib/dbus/machine-id");
  return id;
}

}  // namespace wv
