/*
 * Loads a named asset through the loader registered for its C++ type and keeps the result, so
 * later requests for the same type and name share one object until the cache is cleared; a failed
 * load is not kept and is tried again.
 */
#include "core/Assets.h"

namespace wv {

std::map<std::type_index, Assets::Loader>& Assets::loaders() {
  static std::map<std::type_index, Loader> m;
  return m;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Assets::cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> m;
  return m;
}

std::shared_ptr<void> Assets::LoadUntyped(std::type_index type, const std::string& name, std::string& error) {
  auto key = std::make_pair(type, name);
  auto it = cache().find(key);
  if (it != cache().end()) return it->second;
  auto l = loaders().find(type);
  if (l == loaders().end()) {
    error = std::string("no loader for assets of type ") + type.name();
    return nullptr;
  }
  auto asset = l->second(name, error);
  if (asset) cache()[key] = asset;
  return asset;
}

}  // namespace wv
