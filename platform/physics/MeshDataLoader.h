#pragma once
// Triangle meshes for mesh colliders from content files: meshes/NAME.json with
// "vertices" ([x, y, z] each) and "triangles" (three vertex numbers each), the
// same files the renderer reads (their other keys are not needed here).
#include <memory>
#include <string>

#include "core/Value.h"
#include "physics/MeshData.h"

namespace wv {

// False with `error` set when `v` is not such a mesh or is unusable.
bool MeshDataFromValue(const Value& v, MeshData& out, std::string& error);
// The mesh of content/meshes/NAME.json, or null with `error` set.
std::shared_ptr<MeshData> LoadMeshData(const std::string& name, std::string& error);
// Lets scene files name a collider's mesh (AssetRef<MeshData>).
void RegisterMeshDataLoader();

}  // namespace wv
