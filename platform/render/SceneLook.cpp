#include "render/SceneLook.h"

#include "core/Assets.h"
#include "render/RenderValues.h"
#include "render/Texture.h"

namespace wv {

bool ReadSceneLook(const Value& settings, SceneLook& out, std::string& error) {
  out = SceneLook();
  if (!settings.isObject()) return true;
  if (!ReadColorKey(settings, "ambientLight", out.ambient, error)) return false;
  if (const Value* fog = settings.find("fog")) {
    if (!fog->isObject()) {
      error = "\"fog\" is not an object";
      return false;
    }
    out.fog.enabled = true;
    if (!ReadBoolKey(*fog, "enabled", out.fog.enabled, error) || !ReadColorKey(*fog, "color", out.fog.color, error) ||
        !ReadNumberKey(*fog, "start", out.fog.start, error) || !ReadNumberKey(*fog, "end", out.fog.end, error)) {
      error = "fog: " + error;
      return false;
    }
    if (out.fog.end <= out.fog.start) out.fog.end = out.fog.start + 1;
  }
  if (const Value* sky = settings.find("sky")) {
    if (!sky->isObject()) {
      error = "\"sky\" is not an object";
      return false;
    }
    if (!ReadColorKey(*sky, "top", out.sky.top, error) || !ReadColorKey(*sky, "horizon", out.sky.horizon, error) ||
        !ReadColorKey(*sky, "bottom", out.sky.bottom, error)) {
      error = "sky: " + error;
      return false;
    }
    if (const Value* tex = sky->find("texture")) {
      std::string why;
      out.skyTexture = tex->isString() ? Assets::Load<Texture>(tex->asString(), &why) : nullptr;
      if (!out.skyTexture) {
        error = "sky: texture: " + (why.empty() ? std::string("not a picture name") : why);
        return false;
      }
      out.sky.useTexture = true;
      out.sky.texture = out.skyTexture.get();
    }
  }
  return true;
}

}  // namespace wv
