#pragma once
// Reading colours and vectors from data files (materials, meshes, scene
// settings): "#RRGGBB[AA]" or [r, g, b(, a)] for colours, [x, y(, z)] for vectors.
#include <string>

#include "core/Value.h"
#include "math/Color.h"
#include "math/Vector2.h"
#include "math/Vector3.h"

namespace wv {

bool ReadColor(const Value& v, Color& out);
bool ReadVector2(const Value& v, Vector2& out);
bool ReadVector3(const Value& v, Vector3& out);
// Reads `key` of `obj` when present; false (with `error` naming the key) when malformed.
bool ReadColorKey(const Value& obj, const char* key, Color& out, std::string& error);
bool ReadNumberKey(const Value& obj, const char* key, float& out, std::string& error);
bool ReadBoolKey(const Value& obj, const char* key, bool& out, std::string& error);

}  // namespace wv
