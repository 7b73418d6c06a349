#pragma once
// Named assets (templates, sprites, clips, materials, meshes), loaded once by a
// loader that the owning layer registers, and cached for the process.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace wv {

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

  template <class T>
  static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&, std::string&)> load) {
    loaders()[typeid(T)] = [load](const std::string& n, std::string& e) -> std::shared_ptr<void> {
      return load(n, e);
    };
  }
  // The asset, or null with `error` set.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& name, std::string* error = nullptr) {
    std::string err;
    auto p = std::static_pointer_cast<T>(LoadUntyped(typeid(T), name, err));
    if (!p && error) *error = err;
    return p;
  }
  // Puts an asset made in code (a generated mesh, a test fixture) under a name.
  template <class T>
  static void Add(const std::string& name, std::shared_ptr<T> asset) {
    cache()[{std::type_index(typeid(T)), name}] = std::move(asset);
  }
  static std::shared_ptr<void> LoadUntyped(std::type_index type, const std::string& name, std::string& error);
  static bool HasLoader(std::type_index type) { return loaders().count(type) > 0; }
  static void ClearCache() { cache().clear(); }

 private:
  static std::map<std::type_index, Loader>& loaders();
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& cache();
};

// A field that names an asset; scene files give the name, the loader resolves it.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string name, std::shared_ptr<T> asset) : name_(std::move(name)), asset_(std::move(asset)) {}
  // Loads by name; null (and a log line) when it does not exist.
  static AssetRef Named(const std::string& name) { return AssetRef(name, Assets::Load<T>(name)); }

  T* get() const { return asset_.get(); }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::string& name() const { return name_; }
  const std::shared_ptr<T>& shared() const { return asset_; }
  bool operator==(const AssetRef& o) const { return asset_ == o.asset_; }

 private:
  std::string name_;
  std::shared_ptr<T> asset_;
};

}  // namespace wv
