/*
 * Builds a scene's look by starting from the defaults and overwriting the keys that are present.
 * The first bad key stops the reading, so after a failure the output can hold a mix of new and
 * default values; Renderer::OnSceneLoaded discards it. Errors inside the fog and sky objects are
 * prefixed with the section's name.
 */
#include "render/SceneLook.h"

#include <algorithm>

#include "core/Assets.h"
#include "render/RenderValues.h"
#include "render/Texture.h"

namespace wv {

bool ReadSceneLook(const Value& settings, SceneLook& out, std::string& error) {
  out = SceneLook();
  if (!settings.isObject()) return true;
  if (!ReadColorKey(settings, "ambientLight", out.ambient, error)) return false;
  // Must sit between the two ambient reads: it derives a default from the final ambient light,
  // which an explicit ambientGround then replaces. An ambient of 0.5 gives 0.3. Alpha is put back
  // to 1 after the scaling.
  out.ambientGround = out.ambient * 0.6f;
  out.ambientGround.a = 1;
  if (!ReadColorKey(settings, "ambientGround", out.ambientGround, error) ||
      !ReadNumberKey(settings, "exposure", out.exposure, error))
    return false;
  if (out.exposure <= 0) {
    error = "\"exposure\" must be above 0";
    return false;
  }
  if (!ReadNumberKey(settings, "shadowDistance", out.shadowDistance, error)) return false;
  // A negative distance becomes 0, which leaves the choice to the quality level.
  out.shadowDistance = std::max(0.0f, out.shadowDistance);
  if (const Value* aa = settings.find("antiAliasing")) {
    if (!aa->isInt() || aa->asInt() < 0 || aa->asInt() > 8) {
      error = "\"antiAliasing\" is not a sample count 0..8";
      return false;
    }
    out.antiAliasing = static_cast<int>(aa->asInt());
  }
  if (const Value* fog = settings.find("fog")) {
    if (!fog->isObject()) {
      error = "\"fog\" is not an object";
      return false;
    }
    // Having a fog object is enough to turn fog on; "enabled": false inside it turns it off again.
    out.fog.enabled = true;
    if (!ReadBoolKey(*fog, "enabled", out.fog.enabled, error) || !ReadColorKey(*fog, "color", out.fog.color, error) ||
        !ReadNumberKey(*fog, "start", out.fog.start, error) || !ReadNumberKey(*fog, "end", out.fog.end, error)) {
      error = "fog: " + error;
      return false;
    }
    // Keeps the fog range above zero length: start 50 with end 50 or 20 becomes 50..51.
    if (out.fog.end <= out.fog.start) out.fog.end = out.fog.start + 1;
  }
  if (const Value* sky = settings.find("sky")) {
    if (!sky->isObject()) {
      error = "\"sky\" is not an object";
      return false;
    }
    if (!ReadColorKey(*sky, "top", out.sky.top, error) || !ReadColorKey(*sky, "horizon", out.sky.horizon, error) ||
        !ReadColorKey(*sky, "bottom", out.sky.bottom, error) ||
        !ReadColorKey(*sky, "cloudColor", out.sky.cloudColor, error) ||
        !ReadNumberKey(*sky, "cloudCover", out.sky.cloudCover, error) ||
        !ReadNumberKey(*sky, "cloudScale", out.sky.cloudScale, error) ||
        !ReadNumberKey(*sky, "sunGlow", out.sky.sunGlow, error)) {
      error = "sky: " + error;
      return false;
    }
    out.sky.cloudCover = std::clamp(out.sky.cloudCover, 0.0f, 1.0f);
    out.sky.sunGlow = std::max(0.0f, out.sky.sunGlow);
    if (const Value* wind = sky->find("cloudWind"); wind && !ReadVector2(*wind, out.sky.cloudWind)) {
      error = "sky: \"cloudWind\" is not [x, y]";
      return false;
    }
    if (const Value* clouds = sky->find("clouds")) {
      std::string why;
      out.cloudTexture = clouds->isString() ? Assets::Load<Texture>(clouds->asString(), &why) : nullptr;
      if (!out.cloudTexture) {
        // `why` is still empty when the value was not a string, as no load was tried.
        error = "sky: clouds: " + (why.empty() ? std::string("not a picture name") : why);
        return false;
      }
      // A bare pointer; cloudTexture in the same look owns the picture, so the two must be copied
      // and replaced together. The sky texture below works the same way.
      out.sky.clouds = out.cloudTexture.get();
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
