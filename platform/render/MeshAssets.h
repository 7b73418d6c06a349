#pragma once
// Mesh assets by name: "builtin/box" (sphere, cylinder, capsule, plane, quad,
// bowl) or content/meshes/NAME.json, which holds either a surface of
// revolution {"revolve": {"profile": [[radius, height], ...], "segments": 48}}
// or explicit arrays {"vertices": [[x,y,z]...], "triangles": [...],
// "normals", "uv", "colors"} (normals are computed when absent).
#include <memory>
#include <string>

#include "core/Value.h"
#include "render/Mesh.h"

namespace wv {

std::shared_ptr<Mesh> LoadMesh(const std::string& name, std::string& error);
std::shared_ptr<Mesh> MeshFromValue(const std::string& name, const Value& v, std::string& error);

}  // namespace wv
