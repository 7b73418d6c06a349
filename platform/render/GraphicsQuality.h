#pragma once
// Graphics quality levels 0 ("Lowest") to 5 ("Highest"). Each level sets
// the 3D resolution scale, anti-aliasing samples, the particle budget and
// the sun's shadows (on or off, the map's size, how far they reach and how
// softly their edges are filtered) and texture filtering; the renderer
// reads these every frame.
#include <string>
#include <vector>

namespace wv {

struct QualityLevel {
  std::string name;
  float resolutionScale;  // 3D scene pixels per window pixel
  int antiAliasing;       // MSAA samples: 0, 2, 4 or 8
  int particleBudget;     // live particles across every system
  bool shadows;
  int shadowResolution;   // shadow map side in texels
  float shadowDistance;   // metres from the camera that get shadows
  int shadowFilter;       // side of the square of filtered taps per shadow lookup (1..4)
  bool trilinear;         // textures blend two mip levels (else the nearer one)
};

class GraphicsQuality {
 public:
  static constexpr int kLevels = 6;
  // Clamped to 0..5. `applyExpensiveChanges` false keeps the current
  // anti-aliasing (changing it rebuilds the render targets).
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static int level();
  static const std::vector<std::string>& names();
  static const QualityLevel& current();

  static float resolutionScale() { return current().resolutionScale; }
  static int antiAliasing();
  static int particleBudget() { return current().particleBudget; }
  static bool shadows() { return current().shadows; }
};

}  // namespace wv
