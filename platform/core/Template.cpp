#include "core/Template.h"

#include <set>

#include "core/Engine.h"
#include "core/Scene.h"
#include "core/SceneBuilder.h"

namespace wv {

namespace {

// Templates being checked on this thread, to catch one that contains itself.
thread_local std::set<std::string> g_checking;

// Builds the template once where nothing sees it, then throws the build away: a
// template that cannot be instantiated (an unknown field, a wrong value, a missing
// or broken asset, a dangling reference) fails where it is named (the scene field
// or template entry naming it), never later in a spawn that leaves nothing behind.
std::string check(const Template& t) {
  Engine* engine = Engine::Current();
  if (!engine) return {};
  Scene scratch("template check");  // never loaded: nothing built in it is awoken or found
  SceneBuilder b(*engine, &scratch, t.file());
  // A template may be completed by the overrides of whoever instantiates it, so
  // its own validation runs there, not on the bare template.
  b.SetValidates(false);
  try {
    b.QueueOne(t.root(), nullptr);
    b.Step();
    b.Finish();
  } catch (const ContentError& e) {
    b.Abort();
    return e.what();
  }
  b.Abort();
  return {};
}

}  // namespace

std::shared_ptr<Template> Template::Load(const std::string& name, std::string& error) {
  for (char c : name)
    if (c == '/' || c == '\\') {
      error = "not a template name: \"" + name + "\"";
      return nullptr;
    }
  if (name.empty() || name.find("..") != std::string::npos) {
    error = "not a template name: \"" + name + "\"";
    return nullptr;
  }
  if (g_checking.count(name)) {
    error = "template \"" + name + "\" contains itself";
    return nullptr;
  }
  std::string path = Engine::Get().TemplatePath(name);
  std::string text;
  if (ReadResult r = ReadFileCapped(path, FileCaps::kTemplate, text, &error); r != ReadResult::Ok) {
    if (r == ReadResult::Missing) error = "template \"" + name + "\" not found (" + path + ")";
    return nullptr;
  }
  auto parsed = ParseJson(text);
  if (!parsed.ok) {
    error = path + ": " + parsed.error;
    return nullptr;
  }
  if (!parsed.value.isObject()) {
    error = path + ": a template must be one object entry";
    return nullptr;
  }
  auto t = std::make_shared<Template>(name, std::move(parsed.value), path);
  g_checking.insert(name);
  error = check(*t);
  g_checking.erase(name);
  if (!error.empty()) return nullptr;
  return t;
}

}  // namespace wv
