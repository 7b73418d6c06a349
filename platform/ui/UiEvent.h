#pragma once
// Widget events (a click, a new slider value). Scene files bind them to
// methods by name, as a list of bindings:
//   "onClick": [{"target": "Canvas/MainMenu", "method": "StartMenuDrive"},
//               {"target": "@menu", "component": "MainMenuManager", "method": "showMenu", "arg": 3}]
// `target` is an object path or "@id" of the same file, `component` an
// optional registered type name (default: the first component of the target
// that has the method), `arg` an optional constant argument. A value event
// (toggle, slider, dropdown, input field) passes its value to a method that
// takes one argument when no constant is given; otherwise the method takes
// none. Code adds listeners with AddListener. Bindings run first, in order,
// then listeners in the order they were added; a binding that cannot be
// called logs why and the others still run.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/SceneObject.h"
#include "core/Signal.h"
#include "core/TypeRegistry.h"
#include "core/Value.h"

namespace wv {

struct EventBinding {
  Ref<SceneObject> target;
  std::string component;
  std::string method;
  Value arg;
};

class UiEventBase {
 public:
  std::vector<EventBinding> bindings;

 protected:
  // Calls every binding with the event's value (null for events without one).
  static void CallBindings(const std::vector<EventBinding>& bindings, const Value* value);
  static void Call(const EventBinding& b, const Value* value);
};

// Listeners come from ListenerList; RemoveAllListeners removes those added in
// code, and the scene bindings stay.
template <class... Args>
class UiEvent : public UiEventBase, public ListenerList<Args...> {
  static_assert(sizeof...(Args) <= 1, "UI events carry at most one value");

 public:
  void Invoke(Args... args) const {
    // Copies first: a handler may change this event or destroy its widget.
    auto bound = bindings;
    auto listeners = this->listeners_;
    if constexpr (sizeof...(Args) == 0) {
      CallBindings(bound, nullptr);
    } else {
      Value v(args...);
      CallBindings(bound, &v);
    }
    for (auto& l : listeners)
      if (l.second) l.second(args...);
  }
};

// Scene-file form of an event: its list of bindings. Listeners added in code
// are not data: they are neither written nor copied to a clone.
namespace reflect_detail {
template <class E>
void ReadEvent(const Value& v, E& out, ReadContext& ctx) {
  if (v.isNull()) {
    out.bindings.clear();
    return;
  }
  Read(v, out.bindings, ctx);
}
template <class E>
void CopyEvent(const E& src, E& dst, const CloneContext& ctx) {
  Copy(src.bindings, dst.bindings, ctx);
}

#define WV_UI_EVENT_CODEC(E)                                                                   \
  template <>                                                                                  \
  inline void Read<E>(const Value& v, E& out, ReadContext& ctx) { ReadEvent(v, out, ctx); }   \
  template <>                                                                                  \
  inline Value Write<E>(const E& v) { return Write(v.bindings); }                             \
  template <>                                                                                  \
  inline void Copy<E>(const E& src, E& dst, const CloneContext& ctx) { CopyEvent(src, dst, ctx); }
WV_UI_EVENT_CODEC(UiEvent<>)
WV_UI_EVENT_CODEC(UiEvent<bool>)
WV_UI_EVENT_CODEC(UiEvent<int>)
WV_UI_EVENT_CODEC(UiEvent<float>)
WV_UI_EVENT_CODEC(UiEvent<std::string>)
#undef WV_UI_EVENT_CODEC
}  // namespace reflect_detail

}  // namespace wv
