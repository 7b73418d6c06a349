#include "render/Sprite.h"

#include <cctype>

#include "core/Assets.h"
#include "core/Engine.h"
#include "core/Settings.h"
#include "render/AssetNames.h"

namespace wv {
namespace {

constexpr const char* kDefaultFlagsDir = "/usr/share/iso-flags-png-320x240";

std::string ContentDir() {
  Engine* e = Engine::Current();
  return e ? e->contentDir() : std::string();
}

std::shared_ptr<Texture> LoadTexture(const std::string& name, std::string& error) {
  if (!IsPlainAssetName(name)) {
    error = "bad picture name \"" + name + "\"";
    return nullptr;
  }
  // Country flags: two lower-case letters from the Debian flag set, except our world flag.
  if (name.rfind("flags/", 0) == 0 && name.size() == 8) {
    std::string code = name.substr(6);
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

}  // namespace

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<Texture> tex) {
  if (!tex) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->rect = Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  s->texture = std::move(tex);
  return s;
}

void RegisterPictureLoaders() {
  Assets::RegisterLoader<Texture>([](const std::string& name, std::string& error) { return LoadTexture(name, error); });
  Assets::RegisterLoader<Sprite>([](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
    // Shares the texture with Texture loads of the same name.
    auto tex = Assets::Load<Texture>(name, &error);
    return tex ? Sprite::FromTexture(name, tex) : nullptr;
  });
}

}  // namespace wv
