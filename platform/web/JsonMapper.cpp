/*
 * Guards the way from JSON text to a Value: text over the size limit is refused before parsing,
 * and scene references are rejected.
 */
#include "web/JsonMapper.h"

namespace wv {

void JsonMapper::Context::DeferRef(const std::string& path, std::function<std::string(SceneObject*)>) {
  // JSON data from outside never points into a scene.
  reflect_detail::Fail("a scene reference (\"" + path + "\") is not allowed in JSON data");
}

bool JsonMapper::Parse(std::string_view json, Value& out, std::string* error) {
  if (json.size() > kMaxTextBytes)
    return Fail(error, "JSON text of " + std::to_string(json.size()) + " bytes is larger than " +
                           std::to_string(kMaxTextBytes));
  JsonParseResult r = ParseJson(json);
  if (!r.ok) return Fail(error, r.error);
  // The caller's value is replaced only on success; a failed parse leaves it untouched.
  out = std::move(r.value);
  return true;
}

// Returns false so callers can report and leave in one statement; a null error drops the text.
bool JsonMapper::Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace wv
