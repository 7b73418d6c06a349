#pragma once
// A behaviour attached to a scene object. The engine calls the virtual
// lifecycle hooks at the moments the runtime contract fixes; a component type
// registers its fields and methods by name (TypeRegistry) so scene files,
// delayed calls and button bindings can reach them.
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Object.h"
#include "core/Routine.h"

namespace wv {

class SceneObject;
class Transform;
struct TypeInfo;
class Value;
// Defined by the physics layer; components that react to contacts include it.
class Collision;
class Collider;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  const TypeInfo* typeInfo() const { return type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts and triggers (sent by the physics layer after each step).
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  // Visibility to any camera (sent by the renderer).
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // The app going to the background (true) and back (false), and quitting.
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}

  // Delayed calls by registered method name, in game seconds.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  // Timed routines. The routine runs at once up to its first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Calls a registered method by name with arguments; false if it does not exist.
  bool CallMethod(std::string_view method, const std::vector<Value>& args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class TypeRegistry;
  friend class SceneBuilder;

  SceneObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  // Lifecycle bookkeeping kept by the engine.
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;       // OnDestroy ran (or is about to)
  bool startQueued_ = false;
  int listSlot_[3] = {-1, -1, -1};  // position in the fixed/update/late dispatch lists
};

namespace detail {
// The registered type of a C++ type, or null when it is not registered.
const TypeInfo* RegisteredType(const std::type_info& type);
}  // namespace detail

// dynamic_cast<T*>(c), for the look-ups by type. A component knows its exact
// registered type, so for a final T a pointer comparison answers, without the
// cast's walk of the class tree (the physics contacts ask this thousands of
// times a step).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_final_v<T>) {
    static const TypeInfo* want = nullptr;
    if (!want) want = detail::RegisteredType(typeid(T));
    if (want && c && c->typeInfo()) return c->typeInfo() == want ? static_cast<T*>(c) : nullptr;
  }
  return dynamic_cast<T*>(c);
}

}  // namespace wv
