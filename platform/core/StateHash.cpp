/*
 * Feeds object paths, flags, local transforms and component fields into one running 64-bit hash.
 * Each byte is XORed in and then multiplied, so the order of objects, components and fields
 * affects the result.
 */
#include "core/StateHash.h"

#include <cstring>

#include "core/Engine.h"
#include "core/TypeRegistry.h"

namespace wv {

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void str(const std::string& s) {
    bytes(s.data(), s.size());
    // The terminator keeps neighbours apart: "ab","c" and "a","bc" hash differently.
    bytes("\0", 1);
  }
  template <class T>
  void pod(const T& v) {
    // Hashes raw memory, so 0.0 and -0.0 differ, and T must have no padding bytes.
    bytes(&v, sizeof v);
  }
};
}  // namespace

uint64_t StateHash(const Engine& engine) {
  Fnv f;
  engine.ForEachObject(
      [&](SceneObject* o) {
        f.str(o->path());
        f.pod(o->activeSelf());
        Transform* t = o->transform();
        Vector3 p = t->localPosition(), s = t->localScale();
        Quaternion q = t->localRotation();
        f.pod(p);
        f.pod(q);
        f.pod(s);
        for (auto& c : o->components()) {
          const TypeInfo* ti = c->typeInfo();
          if (!ti || c.get() == t) continue;
          f.str(ti->name);
          f.pod(c->enabled());
          ti->ForEachField([&](const FieldInfo& fi) { f.str(ToJson(fi.write(fi.locate(c.get())))); });
        }
      },
      true);
  return f.h;
}

}  // namespace wv
