#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Text.h"

extern char** environ;

namespace wv {
namespace {

std::vector<std::string>& record() {
  static std::vector<std::string> urls;
  return urls;
}

// Only plain web and mail addresses reach the desktop handler: a file path, a
// custom scheme or an argument-like text from a feed must not.
bool IsOpenableAddress(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  std::string lower = ToLower(url);
  return StartsWith(lower, "http://") || StartsWith(lower, "https://") || StartsWith(lower, "mailto:");
}

void Spawn(const std::string& url) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Debug::LogWarning("Cannot start xdg-open for " + url);
    return;
  }
  // Reaped off the main thread: the handler may take a while to hand over.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (!IsOpenableAddress(url)) {
    Debug::LogWarning("Not opening \"" + url + "\": only http, https and mailto addresses are opened");
    return false;
  }
  record().push_back(url);
  Engine* engine = Engine::Current();
  if (engine && engine->headless()) return true;
  Spawn(url);
  return true;
}

const std::vector<std::string>& Application::openedURLs() { return record(); }

void Application::ClearOpenedURLs() { record().clear(); }

}  // namespace wv
