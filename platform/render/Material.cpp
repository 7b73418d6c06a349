/*
 * Builds materials from JSON or from a few built-in names, and registers the loaders for materials
 * and meshes. A load takes the built-in branch or reads and parses a file, then FromValue checks
 * the values one by one. Failure is reported as a null pointer with the reason in `error`, so a
 * half-read material never reaches the caller.
 */
#include "render/Material.h"

#include "core/Assets.h"
#include "core/Engine.h"
#include "render/AssetNames.h"
#include "render/MeshAssets.h"
#include "render/RenderValues.h"

namespace wv {

std::shared_ptr<Material> Material::FromValue(const std::string& name, const Value& v, std::string& error) {
  if (!v.isObject()) {
    error = "a material is a JSON object";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  m->name = name;
  if (!ReadColorKey(v, "color", m->color, error) || !ReadBoolKey(v, "lit", m->lit, error) ||
      !ReadBoolKey(v, "vertexColors", m->vertexColors, error) || !ReadBoolKey(v, "fog", m->fog, error) ||
      !ReadNumberKey(v, "specular", m->specular, error) || !ReadNumberKey(v, "shininess", m->shininess, error) ||
      !ReadBoolKey(v, "vertexGloss", m->vertexGloss, error))
    return nullptr;
  // Checked after all the keys are read, so the limits hold for the values the material ends up
  // with; a shininess of 0.5 is refused, 1 is accepted.
  if (m->specular < 0 || m->specular > 4 || m->shininess < 1 || m->shininess > 4096) {
    error = "\"specular\" must be 0..4 and \"shininess\" 1..4096";
    return nullptr;
  }
  // From here on a missing key leaves the member at its default, while a key with a bad value
  // fails the whole material.
  if (const Value* t = v.find("scroll"); t && !ReadVector2(*t, m->scroll)) {
    error = "\"scroll\" is not [x, y]";
    return nullptr;
  }
  if (const Value* t = v.find("tiling"); t && !ReadVector2(*t, m->tiling)) {
    error = "\"tiling\" is not [x, y]";
    return nullptr;
  }
  if (const Value* q = v.find("renderQueue")) {
    if (!q->isInt()) {
      error = "\"renderQueue\" is not a whole number";
      return nullptr;
    }
    m->renderQueue = static_cast<int>(q->asInt());
  }
  if (const Value* b = v.find("blend")) {
    // A value that is not a string becomes "", which matches no mode and so ends in the same error
    // as a misspelt one.
    std::string s = b->isString() ? b->asString() : "";
    if (s == "Opaque") m->blend = BlendMode::Opaque;
    else if (s == "Alpha") m->blend = BlendMode::Alpha;
    else if (s == "Additive") m->blend = BlendMode::Additive;
    else {
      error = "\"blend\" must be \"Opaque\", \"Alpha\" or \"Additive\"";
      return nullptr;
    }
  }
  if (const Value* t = v.find("texture")) {
    if (!t->isString()) {
      error = "\"texture\" is not a picture name";
      return nullptr;
    }
    // The texture's own message is kept apart so that the picture name can be put in front of it.
    std::string texErr;
    m->texture = Assets::Load<Texture>(t->asString(), &texErr);
    if (!m->texture) {
      error = "texture \"" + t->asString() + "\": " + texErr;
      return nullptr;
    }
  }
  return m;
}

namespace {

std::shared_ptr<Material> Builtin(const std::string& which) {
  auto m = std::make_shared<Material>();
  m->name = "builtin/" + which;
  if (which == "default") return m;
  if (which == "unlit") {
    m->lit = false;
    return m;
  }
  if (which == "particle") {  // soft additive-free puffs tinted by vertex colour
    m->lit = false;
    m->blend = BlendMode::Alpha;
    m->vertexColors = true;
    m->texture = Assets::Load<Texture>("fx/particle");
    return m;
  }
  if (which == "skidmark") {  // dark strips whose darkness is the vertex alpha
    m->lit = false;
    m->blend = BlendMode::Alpha;
    m->vertexColors = true;
    m->color = Color(0.08f, 0.08f, 0.08f, 1);
    return m;
  }
  return nullptr;
}

std::shared_ptr<Material> LoadMaterial(const std::string& name, std::string& error) {
  // True just when the name starts with the prefix. The 8 below is the prefix's length, so
  // "builtin/unlit" asks for "unlit".
  if (name.rfind("builtin/", 0) == 0) {
    auto m = Builtin(name.substr(8));
    if (!m) error = "no builtin material \"" + name + "\"";
    return m;
  }
  Engine* e = Engine::Current();
  // The name is checked before it becomes part of a path, and without an engine there is no
  // content directory to look in.
  if (!e || !IsPlainAssetName(name)) {
    error = "bad material name \"" + name + "\"";
    return nullptr;
  }
  std::string path = e->contentDir() + "/materials/" + name + ".json", text;
  if (!ReadTextFile(path, text, &error, FileCaps::kSmallJson)) return nullptr;
  auto parsed = ParseJson(text);
  if (!parsed.ok) {
    error = path + ": " + parsed.error;
    return nullptr;
  }
  auto m = Material::FromValue(name, parsed.value, error);
  // FromValue knows the keys but not the file, so the path is added here.
  if (!m) error = path + ": " + error;
  return m;
}

}  // namespace

void RegisterMaterialAndMeshLoaders() {
  Assets::RegisterLoader<Material>([](const std::string& n, std::string& e) { return LoadMaterial(n, e); });
  Assets::RegisterLoader<Mesh>([](const std::string& n, std::string& e) { return LoadMesh(n, e); });
}

}  // namespace wv
