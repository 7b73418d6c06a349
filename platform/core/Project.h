#pragma once
// Tags, layer names and the layer collision matrix (content/project.json).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace wv {

class Project {
 public:
  Project();
  // Replaces the defaults with a project file; false with `error` when malformed.
  bool Load(const Value& file, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);

  bool IsTag(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return tags_; }
  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);
  uint32_t CollisionMask(int layer) const { return layer >= 0 && layer < 32 ? matrix_[layer] : 0; }

 private:
  std::vector<std::string> tags_;
  std::array<std::string, 32> layers_;
  std::array<uint32_t, 32> matrix_;
};

struct LayerMask {
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // A mask with the bits of the named layers; unknown names are left out.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t Everything = 0xFFFFFFFFu;
  static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
};

}  // namespace wv
