/*
 * Searches the components in order by their registered type; the first with the method decides the
 * result, and later ones are not tried.
 */
#include "menus/CallByName.h"

#include "core/TypeRegistry.h"

namespace wv {

bool CallByName(SceneObject* target, std::string_view method, const std::vector<Value>& args) {
  if (!target) return false;
  for (auto& c : target->components())
    if (c->typeInfo() && c->typeInfo()->FindMethod(method)) return c->CallMethod(method, args);
  return false;
}

}  // namespace wv
