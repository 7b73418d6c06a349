#include "core/Transform.h"
#include "core/TypeRegistry.h"

namespace wv {

void RegisterCoreTypes() {
  auto& r = TypeRegistry::Get();
  if (r.Find(typeid(Transform)) && r.Find("Transform")) return;
  r.ComponentType<Transform>("Transform");
}

}  // namespace wv
