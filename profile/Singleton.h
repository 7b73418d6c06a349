#pragma once
// Base of a component type T that exists at most once. The first instance
// registers itself when it is created; a later duplicate destroys its own
// scene object. Listeners may subscribe to hear about each registration.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/SceneObject.h"

namespace wv {

template <class T>
class Singleton : public Component {
 public:
  using Listener = std::function<void(T*)>;

  // The live instance, or null.
  static T* s_Instance() { return s_instance; }
  static bool s_InstanceExists() { return s_instance != nullptr; }

  // Subscribing and unsubscribing replace the listener list atomically
  // (compare-and-swap, retried until it succeeds); no lock is taken.
  static uint64_t AddInstanceSet(Listener listener) {
    uint64_t id = s_nextListener.fetch_add(1) + 1;
    auto current = s_listeners.load();
    for (;;) {
      auto next = std::make_shared<ListenerList>(current ? *current : ListenerList{});
      next->emplace_back(id, listener);
      if (s_listeners.compare_exchange_weak(current, std::shared_ptr<const ListenerList>(next))) return id;
    }
  }
  static void RemoveInstanceSet(uint64_t id) {
    auto current = s_listeners.load();
    for (;;) {
      if (!current) return;
      auto next = std::make_shared<ListenerList>();
      for (auto& entry : *current)
        if (entry.first != id) next->push_back(entry);
      if (s_listeners.compare_exchange_weak(current, std::shared_ptr<const ListenerList>(next))) return;
    }
  }

 protected:
  // Registration. Derived types that extend it call this first and return
  // when it reports a duplicate.
  void Awake() override { registerInstance(); }
  void OnDestroy() override { deregisterInstance(); }

  // False when this was a duplicate (its object is being destroyed).
  bool registerInstance() {
    if (s_instance && s_instance != this) {
      Destroy(gameObject());
      return false;
    }
    s_instance = static_cast<T*>(this);
    if (auto list = s_listeners.load(); list && !list->empty())
      for (auto& entry : *list) entry.second(s_instance);
    return true;
  }
  void deregisterInstance() {
    if (s_instance == this) s_instance = nullptr;
  }

  // Setting the instance is reserved to derived types.
  static inline T* s_instance = nullptr;

 private:
  using ListenerList = std::vector<std::pair<uint64_t, Listener>>;
  static inline std::atomic<std::shared_ptr<const ListenerList>> s_listeners{};
  static inline std::atomic<uint64_t> s_nextListener{0};
};

// A singleton whose scene object survives scene loads.
template <class T>
class PersistentSingleton : public Singleton<T> {
 protected:
  void Awake() override {
    if (this->registerInstance()) SurviveSceneLoads(this->gameObject());
  }
};

}  // namespace wv
