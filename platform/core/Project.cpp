/*
 * Holds the tag list, 32 layer names and a collision table with one 32-bit row per layer, and
 * fills them from a JSON project file laid over built-in defaults. Load checks and applies each
 * key on a scratch copy, and LoadFile adds the path to parse and content errors. LayerMask
 * forwards name lookups to the current engine's project, so its answers follow whatever that
 * project holds.
 */
#include "core/Project.h"

#include "core/Engine.h"

namespace wv {

Project::Project() {
  tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  layers_[0] = "Default";
  layers_[1] = "TransparentFX";
  layers_[2] = "Ignore Raycast";
  layers_[4] = "Water";
  layers_[5] = "UI";
  // All bits set means every pair of layers collides until a pair is switched off.
  matrix_.fill(0xFFFFFFFFu);
}

bool Project::Load(const Value& file, std::string& error) {
  if (!file.isObject()) {
    error = "the project file must be a JSON object";
    return false;
  }
  // The work happens on a fresh default project that replaces this one only at the end, so an
  // error halfway leaves the current settings as they were.
  Project p;
  for (auto& [key, v] : file.asObject()) {
    if (key == "tags") {
      if (!v.isArray()) {
        error = "\"tags\" must be a list of names";
        return false;
      }
      for (auto& t : v.asArray()) {
        if (!t.isString() || t.asString().empty()) {
          error = "\"tags\" must hold non-empty strings";
          return false;
        }
        // Listed tags add to the built-in ones, and repeats are skipped.
        if (!p.IsTag(t.asString())) p.tags_.push_back(t.asString());
      }
    } else if (key == "layers") {
      if (!v.isArray() || v.size() > 32) {
        error = "\"layers\" must be a list of at most 32 names";
        return false;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v.asArray()[i].isString()) {
          error = "\"layers\"[" + std::to_string(i) + "] must be a string";
          return false;
        }
        // Names replace the defaults by position: a list of two renames layers 0 and 1 and leaves
        // "Water" at 4. An empty string leaves that layer unnamed.
        p.layers_[i] = v.asArray()[i].asString();
      }
    } else if (key == "ignoreCollisions") {
      if (!v.isArray()) {
        error = "\"ignoreCollisions\" must be a list of [layer, layer] pairs";
        return false;
      }
      for (auto& pair : v.asArray()) {
        if (!pair.isArray() || pair.size() != 2 || !pair.asArray()[0].isString() || !pair.asArray()[1].isString()) {
          error = "\"ignoreCollisions\" must be a list of [layer, layer] pairs";
          return false;
        }
        int a = p.NameToLayer(pair.asArray()[0].asString()), b = p.NameToLayer(pair.asArray()[1].asString());
        if (a < 0 || b < 0) {
          error = "\"ignoreCollisions\" names an unknown layer: " +
                  (a < 0 ? pair.asArray()[0].asString() : pair.asArray()[1].asString());
          return false;
        }
        p.SetLayersCollide(a, b, false);
      }
    } else {
      error = "unknown key \"" + key + "\" in the project file";
      return false;
    }
  }
  *this = p;
  return true;
}

bool Project::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, &error, FileCaps::kSmallJson)) return false;
  auto parsed = ParseJson(text);
  if (!parsed.ok) {
    error = path + ": " + parsed.error;
    return false;
  }
  if (!Load(parsed.value, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool Project::IsTag(std::string_view tag) const {
  for (auto& t : tags_)
    if (t == tag) return true;
  return false;
}

int Project::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first of
  // them, layer 3 by default.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layers_[i] == name) return i;
  return -1;
}

const std::string& Project::LayerToName(int layer) const {
  // The result is a reference, so the out-of-range answer needs a string that outlives the call.
  static const std::string empty;
  return layer >= 0 && layer < 32 ? layers_[layer] : empty;
}

bool Project::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (matrix_[a] >> b) & 1u;
}

void Project::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (collide) {
    // Both rows change together so that the order of the arguments never matters: for layers 4 and
    // 5, bit 5 of row 4 and bit 4 of row 5.
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
}

int LayerMask::NameToLayer(std::string_view name) { return Engine::Get().project().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return Engine::Get().project().LayerToName(layer); }

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // With the default names, "Default" and "Water" give 1 | 16 = 17. The test also keeps -1 from
    // being used as a shift count.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace wv
