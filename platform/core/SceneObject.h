#pragma once
// A named object in a scene: a transform, a tag, a layer, an active flag and
// components. Objects are created through the engine and destroyed at the end
// of the frame (or at once with DestroyImmediate).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "core/Value.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace wv {

class Scene;
class Template;
struct TypeInfo;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  // Path of names from the scene root ("Canvas/MainMenu/Play").
  std::string path() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first, children in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then each ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponentOfType(TypeOf<T>()));
  }
  // By registered type name; null (and an error line) when the name is unknown.
  Component* AddComponent(std::string_view typeName);
  Component* AddComponentOfType(const TypeInfo* type);

  // Calls a registered method by name on every component that has it.
  void SendMessage(std::string_view method, const std::vector<Value>& args = {});

  // Creation and destruction.
  static SceneObject* Create(std::string name, Transform* parent = nullptr);
  static SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  // `prepare` runs on the built copy before it is activated (before any
  // Awake), for callers that give the copy its identity first.
  static SceneObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation,
                                  Transform* parent = nullptr,
                                  const std::function<void(SceneObject*)>& prepare = {});
  static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
  static SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation,
                                  Transform* parent = nullptr);

  // Finding. Only active objects are found unless includeInactive is set.
  static SceneObject* Find(std::string_view nameOrPath);
  static SceneObject* FindWithTag(std::string_view tag);
  static std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);

  bool isDestroying() const { return destroying_; }
  // Marked in scene data as fixed level geometry (navigation baking reads it).
  bool isStatic = false;

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneBuilder;
  template <class T>
  static const TypeInfo* TypeOf();
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform_->children())
      ch->gameObject()->collectInChildren<T>(out, includeInactive);
  }

  explicit SceneObject(std::string name);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t engineSlot_ = 0;  // position in the engine's object list
};

// Destruction at the end of the frame (or after `delay` game seconds).
void Destroy(Object* obj, float delay = 0.0f);
void DestroyImmediate(Object* obj);
// Keeps a root object (or the root of the given object) across scene loads.
void SurviveSceneLoads(SceneObject* obj);

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace wv

#include "core/TypeRegistry.h"
