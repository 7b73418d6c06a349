/*
 * Loads pictures by name and makes sprites from them. A texture name is checked and mapped to a
 * PNG path, with flag names split between a system flag folder and the game's own content. A
 * sprite gets its texture through Assets, covers the whole picture, and then takes its border and
 * pivot from an optional JSON file of the same name.
 */
#include "render/Sprite.h"

#include <cctype>
#include <filesystem>

#include "core/Assets.h"
#include "core/Engine.h"
#include "core/Settings.h"
#include "core/Value.h"
#include "render/AssetNames.h"

namespace wv {
namespace {

constexpr const char* kDefaultFlagsDir = "/usr/share/iso-flags-png-320x240";

std::string ContentDir() {
  Engine* e = Engine::Current();
  return e ? e->contentDir() : std::string();
}

std::shared_ptr<Texture> LoadTexture(const std::string& name, std::string& error) {
  // The name becomes part of a file path below, so it is checked before any path is built.
  if (!IsPlainAssetName(name)) {
    error = "bad picture name \"" + name + "\"";
    return nullptr;
  }
  // Country flags: two lower-case letters from the Debian flag set, except our world flag.
  if (name.rfind("flags/", 0) == 0 && name.size() == 8) {
    // "flags/" takes six characters, leaving a two-character code. "flags/DE" reads de.png from
    // the flag folder, while "flags/ew" and codes that are not two letters come from the content
    // folder.
    std::string code = name.substr(6);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::isalpha(static_cast<unsigned char>(code[0])) && std::isalpha(static_cast<unsigned char>(code[1])) &&
        code != "ew") {
      std::string dir = Settings::GetString("pictures.flagsDir", kDefaultFlagsDir);
      return Texture::FromFile(dir + "/" + code + ".png", &error);
    }
    return Texture::FromFile(ContentDir() + "/sprites/flags/" + code + ".png", &error);
  }
  return Texture::FromFile(ContentDir() + "/sprites/" + name + ".png", &error);
}

// Reads the optional description beside a content picture; false with `error` when it is malformed.
bool ReadSpriteDescription(const std::string& name, Sprite& sprite, std::string& error) {
  if (name.rfind("flags/", 0) == 0) return true;
  std::string path = ContentDir() + "/sprites/" + name + ".json", text;
  std::error_code ec;
  // With an error_code the check does not throw; a path that cannot be examined counts as having
  // no description.
  if (!std::filesystem::exists(path, ec)) return true;
  if (!ReadTextFile(path, text, &error, FileCaps::kSmallJson)) return false;
  auto parsed = ParseJson(text);
  if (!parsed.ok || !parsed.value.isObject()) {
    error = path + ": " + (parsed.ok ? std::string("expected an object") : parsed.error);
    return false;
  }
  // A missing key succeeds and leaves `out` alone, so the border stays at zero and the pivot keeps
  // the sprite's own value.
  auto numbers = [&](const char* key, float* out, size_t n) {
    const Value* v = parsed.value.find(key);
    if (!v) return true;
    if (!v->isArray() || v->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      const Value& e = v->asArray()[i];
      if (!e.isNumber()) return false;
      out[i] = static_cast<float>(e.asNumber());
    }
    return true;
  };
  float border[4] = {0, 0, 0, 0}, pivot[2] = {sprite.pivot.x, sprite.pivot.y};
  if (!numbers("border", border, 4) || !numbers("pivot", pivot, 2)) {
    error = path + ": \"border\" needs 4 numbers and \"pivot\" 2";
    return false;
  }
  // Written as !(b >= 0) so that NaN, which fails every comparison, is refused along with negative
  // numbers. Both 0 and 4096 are accepted.
  for (float b : border)
    if (!(b >= 0) || b > 4096) {
      error = path + ": a border must be 0..4096 pixels";
      return false;
    }
  sprite.border = Vector4(border[0], border[1], border[2], border[3]);
  sprite.pivot = Vector2(pivot[0], pivot[1]);
  return true;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<Texture> tex) {
  if (!tex) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  // The size is read before the texture pointer is moved into the sprite, since `tex` is empty
  // afterwards.
  s->rect = Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  s->texture = std::move(tex);
  return s;
}

void RegisterPictureLoaders() {
  Assets::RegisterLoader<Texture>([](const std::string& name, std::string& error) { return LoadTexture(name, error); });
  Assets::RegisterLoader<Sprite>([](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
    // Shares the texture with Texture loads of the same name.
    auto tex = Assets::Load<Texture>(name, &error);
    auto sprite = tex ? Sprite::FromTexture(name, tex) : nullptr;
    // A malformed description fails the whole sprite instead of yielding one with default borders.
    if (sprite && !ReadSpriteDescription(name, *sprite, error)) return nullptr;
    return sprite;
  });
}

}  // namespace wv
