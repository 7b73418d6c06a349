#pragma once
// How a scene's navigation mesh is baked: the agent it is made for and the
// grid it is sampled on. A scene may set these in its settings:
//   "navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentMaxClimb": 0.4,
//                  "agentMaxSlope": 45, "cellSize": 0.3, "cellHeight": 0.2, "bake": true}
#include <string>
#include <vector>

#include "core/Value.h"

namespace wv {

struct NavBakeSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  bool bake = true;

  // Reads a scene's "navigation" settings; each bad entry adds a line to
  // `problems` and keeps its default.
  static NavBakeSettings FromScene(const Value& sceneSettings, std::vector<std::string>& problems);
};

}  // namespace wv
