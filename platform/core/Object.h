#pragma once
// Base of everything that lives in a scene (scene objects and components).
// Each object has a generational id; Ref<T> holds that id, never a raw
// pointer, so a reference to a destroyed object simply reads as null.
#include <cstdint>
#include <string>
#include <type_traits>

namespace wv {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool valid() const { return index != 0; }
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId objectId() const { return id_; }
  // A stable number for ordering and hashing, unique while the object lives.
  uint64_t instanceId() const { return serial_; }

  // The live object with this id, or null once it has been destroyed.
  static Object* Resolve(ObjectId id);

 protected:
  Object();

 private:
  ObjectId id_;
  uint64_t serial_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Object*>(p)->objectId() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  ObjectId id_;
};

}  // namespace wv
