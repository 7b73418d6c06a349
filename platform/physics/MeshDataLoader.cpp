/*
 * Turns a mesh name into checked triangle data. LoadMeshData checks the name, reads and parses the
 * file, then hands the parsed value to MeshDataFromValue, which checks its structure and contents.
 * Each stage stops at the first failure with a message in error. RegisterMeshDataLoader makes the
 * same path available to asset references.
 */
#include "physics/MeshDataLoader.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "core/Assets.h"
#include "core/Engine.h"

namespace wv {

namespace {

// A mesh file is outside input: its size (FileCaps::kMesh) and counts are capped so
// it cannot exhaust memory.
constexpr size_t kMaxVertices = 1 << 20;
// Three indices for each of 1,048,576 triangles.
constexpr size_t kMaxIndices = 3 << 20;

// Only plain relative names ("arena/loop_track") become file paths.
bool IsPlainMeshName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  size_t start = 0;
  // The <= gives a trailing slash one more pass: for "arena/", start reaches 6, the name's size,
  // and the empty last part is refused. A leading or doubled slash fails the same way.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    // Dots are allowed inside a part, so "track.v2" passes, but a part that is just "." or ".."
    // would step through directories.
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                c == '.';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

bool ReadPoint(const Value& v, Vector3& out) {
  if (!v.isArray() || v.size() != 3) return false;
  const auto& a = v.asArray();
  for (const Value& e : a)
    if (!e.isNumber() || !std::isfinite(e.asNumber())) return false;
  out = {static_cast<float>(a[0].asNumber()), static_cast<float>(a[1].asNumber()),
         static_cast<float>(a[2].asNumber())};
  return true;
}

}  // namespace

bool MeshDataFromValue(const Value& v, MeshData& out, std::string& error) {
  if (!v.isObject()) {
    error = "a mesh is a JSON object";
    return false;
  }
  const Value* vertices = v.find("vertices");
  const Value* triangles = v.find("triangles");
  if (!vertices || !vertices->isArray() || vertices->size() > kMaxVertices) {
    error = "\"vertices\" is missing, not a list or too long";
    return false;
  }
  if (!triangles || !triangles->isArray() || triangles->size() > kMaxIndices) {
    error = "\"triangles\" is missing, not a list or too long";
    return false;
  }
  // Filled locally and moved to out only at the end, so a failure leaves the caller's mesh
  // unchanged.
  MeshData m;
  m.vertices.reserve(vertices->size());
  for (size_t i = 0; i < vertices->size(); ++i) {
    Vector3 p;
    if (!ReadPoint(vertices->asArray()[i], p)) {
      error = "\"vertices\"[" + std::to_string(i) + "] is not [x, y, z]";
      return false;
    }
    m.vertices.push_back(p);
  }
  m.indices.reserve(triangles->size());
  for (const Value& e : triangles->asArray()) {
    // Vertices are read first because this check needs their count. It compares in 64 bits before
    // narrowing; otherwise -1 would turn into 4294967295.
    if (!e.isInt() || e.asInt() < 0 || e.asInt() >= static_cast<int64_t>(m.vertices.size())) {
      error = "\"triangles\" holds something other than vertex numbers below " + std::to_string(m.vertices.size());
      return false;
    }
    m.indices.push_back(static_cast<uint32_t>(e.asInt()));
  }
  // Catches what the element checks can't see: an empty mesh, an index count that is not a
  // multiple of 3, or triangles that all have zero area.
  if (std::string bad = m.Validate(); !bad.empty()) {
    error = bad;
    return false;
  }
  out = std::move(m);
  return true;
}

std::shared_ptr<MeshData> LoadMeshData(const std::string& name, std::string& error) {
  Engine* engine = Engine::Current();
  if (!engine || !IsPlainMeshName(name)) {
    error = "bad mesh name \"" + name + "\"";
    return nullptr;
  }
  // The name goes into the path unaltered, so the check above must come first.
  std::string path = engine->contentDir() + "/meshes/" + name + ".json", text;
  if (!ReadTextFile(path, text, &error, FileCaps::kMesh)) return nullptr;
  auto parsed = ParseJson(text);
  if (!parsed.ok) {
    error = path + ": " + parsed.error;
    return nullptr;
  }
  auto mesh = std::make_shared<MeshData>();
  if (!MeshDataFromValue(parsed.value, *mesh, error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return mesh;
}

void RegisterMeshDataLoader() {
  Assets::RegisterLoader<MeshData>([](const std::string& n, std::string& e) { return LoadMeshData(n, e); });
}

}  // namespace wv
