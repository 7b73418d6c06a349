#pragma once
// One built-in promoted app, set in the scene: shown whenever no app of the
// online feed has its pictures cached. The banner may be absent.
#include <string>

#include "core/Assets.h"
#include "render/Sprite.h"

namespace wv {

struct AdsList {
  std::string Name;
  AssetRef<Sprite> Icon;
  AssetRef<Sprite> RectangleIcon;
  std::string BundleId;
  std::string PunchLine;
  std::string Rating;
};

}  // namespace wv
