/*
 * Turns mesh names and JSON descriptions into Mesh objects. LoadMesh picks a built-in shape or
 * reads a file and passes the parsed value to MeshFromValue, which either revolves a profile or
 * reads explicit arrays. Explicit arrays are validated before normals, tangents and bounds are
 * derived from them. Each failure returns null with a message in `error`.
 */
#include "render/MeshAssets.h"

#include "core/Engine.h"
#include "render/AssetNames.h"
#include "render/MeshPrimitives.h"
#include "render/RenderValues.h"

namespace wv {
namespace {

// A mesh file is outside input: cap its size so it cannot exhaust memory.
constexpr size_t kMaxVertices = 1 << 20;
// Three indices for each of 1,048,576 triangles, which makes 3,145,728.
constexpr size_t kMaxIndices = 3 << 20;

// Reads an optional list: a missing key succeeds and leaves `out` empty. The length is checked
// before reserve, so an oversized list is turned down before memory is set aside for it.
template <class T, class Read>
bool ReadArray(const Value& v, const char* key, std::vector<T>& out, Read read, std::string& error) {
  const Value* a = v.find(key);
  if (!a) return true;
  if (!a->isArray() || a->size() > kMaxVertices) {
    error = std::string("\"") + key + "\" is not a list (or is too long)";
    return false;
  }
  out.reserve(a->size());
  for (size_t i = 0; i < a->size(); ++i) {
    T item{};
    if (!read(a->asArray()[i], item)) {
      error = std::string("\"") + key + "\"[" + std::to_string(i) + "] is malformed";
      return false;
    }
    out.push_back(item);
  }
  return true;
}

}  // namespace

std::shared_ptr<Mesh> MeshFromValue(const std::string& name, const Value& v, std::string& error) {
  if (!v.isObject()) {
    error = "a mesh is a JSON object";
    return nullptr;
  }
  if (const Value* rev = v.find("revolve")) {
    std::vector<Vector2> profile;
    if (!rev->isObject() || !ReadArray(*rev, "profile", profile, ReadVector2, error)) {
      // ReadArray leaves its own, more exact message; this one fills in when "revolve" is not an
      // object.
      if (error.empty()) error = "\"revolve\" needs a \"profile\"";
      return nullptr;
    }
    // Also catches a missing "profile", which ReadArray accepts as an empty list.
    if (profile.size() < 2) {
      error = "\"revolve\" needs at least two profile points";
      return nullptr;
    }
    float segments = 48, repeat = 1;
    if (!ReadNumberKey(*rev, "segments", segments, error) || !ReadNumberKey(*rev, "uvRepeat", repeat, error))
      return nullptr;
    if (segments < 3 || segments > 1024 || segments * profile.size() > kMaxVertices) {
      error = "\"segments\" must be 3..1024";
      return nullptr;
    }
    // The cast drops a fraction, so 12.7 segments become 12.
    auto m = MeshPrimitives::Revolve(profile, static_cast<int>(segments), repeat);
    m->name = name;
    return m;
  }
  auto m = std::make_shared<Mesh>();
  m->name = name;
  auto readColor32 = [](const Value& e, Color32& c) {
    Color col;
    if (!ReadColor(e, col)) return false;
    c = Color32(col);
    return true;
  };
  auto readIndex = [](const Value& e, uint32_t& i) {
    // A coarse limit that lets the number fit 32 bits. Whether the vertex exists is decided by
    // Validate, once the vertex count is known.
    if (!e.isInt() || e.asInt() < 0 || e.asInt() > static_cast<int64_t>(kMaxVertices)) return false;
    i = static_cast<uint32_t>(e.asInt());
    return true;
  };
  const Value* tris = v.find("triangles");
  // Triangles do not go through ReadArray, whose limit is the smaller vertex one, so their length
  // is checked here, before the other arrays are read.
  if (tris && tris->isArray() && tris->size() > kMaxIndices) {
    error = "\"triangles\" is too long";
    return nullptr;
  }
  if (!ReadArray(v, "vertices", m->vertices, ReadVector3, error) ||
      !ReadArray(v, "normals", m->normals, ReadVector3, error) || !ReadArray(v, "uv", m->uv, ReadVector2, error) ||
      !ReadArray(v, "colors", m->colors, readColor32, error))
    return nullptr;
  if (tris) {
    if (!tris->isArray()) {
      error = "\"triangles\" is not a list";
      return nullptr;
    }
    m->triangles.reserve(tris->size());
    for (auto& e : tris->asArray()) {
      uint32_t i = 0;
      if (!readIndex(e, i)) {
        error = "\"triangles\" holds something other than vertex numbers";
        return nullptr;
      }
      m->triangles.push_back(i);
    }
  }
  if (std::string why = m->Validate(); !why.empty()) {
    error = why;
    return nullptr;
  }
  // These normals follow the winding in the file, which must be clockwise seen from outside;
  // unlike the generated shapes, the triangles are not turned here.
  if (m->normals.empty()) m->RecalculateNormals();
  // Comes after the normals because tangents are built at right angles to them.
  if (!m->uv.empty()) m->RecalculateTangents();
  // Needed even when normals were computed above: the tangents came later, and a file with its own
  // normals has no bounds yet.
  m->MarkChanged();
  return m;
}

std::shared_ptr<Mesh> LoadMesh(const std::string& name, std::string& error) {
  if (name.rfind("builtin/", 0) == 0) {
    auto m = MeshPrimitives::Builtin(name.substr(8));
    if (!m) error = "no builtin mesh \"" + name + "\"";
    return m;
  }
  Engine* e = Engine::Current();
  if (!e || !IsPlainAssetName(name)) {
    error = "bad mesh name \"" + name + "\"";
    return nullptr;
  }
  std::string path = e->contentDir() + "/meshes/" + name + ".json", text;
  if (!ReadTextFile(path, text, &error, FileCaps::kMesh)) return nullptr;
  auto parsed = ParseJson(text);
  if (!parsed.ok) {
    error = path + ": " + parsed.error;
    return nullptr;
  }
  auto m = MeshFromValue(name, parsed.value, error);
  // Puts the file in front of a message that speaks of keys alone.
  if (!m) error = path + ": " + error;
  return m;
}

}  // namespace wv
