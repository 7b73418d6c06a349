#include "core/Template.h"

#include "core/Engine.h"

namespace wv {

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
  return std::make_shared<Template>(name, std::move(parsed.value), path);
}

}  // namespace wv
