/*
 * Runs the scene bindings of a UI event by looking methods up by name at the moment of the call.
 * For a binding, Call resolves the target object and the optional component type, chooses the
 * argument, and then calls the first component in object order that has a fitting method. A
 * failure is logged and ends that binding only.
 */
#include "ui/UiEvent.h"

#include "core/Log.h"

namespace wv {
namespace {

// Searches from the most derived type towards its bases, so a method registered on a derived type
// hides a base method of the same name and arity.
const MethodInfo* FindMethod(const TypeInfo* ti, const std::string& name, int arity) {
  for (const TypeInfo* t = ti; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == name && m.arity == arity) return &m;
  return nullptr;
}

}  // namespace

void UiEventBase::CallBindings(const std::vector<EventBinding>& bindings, const Value* value) {
  for (auto& b : bindings) Call(b, value);
}

void UiEventBase::Call(const EventBinding& b, const Value* value) {
  SceneObject* obj = b.target.get();
  if (!obj) {
    Debug::LogWarning("UI event: the target of '" + b.method + "' no longer exists");
    return;
  }
  const TypeInfo* wanted = nullptr;
  if (!b.component.empty()) {
    wanted = TypeRegistry::Get().Find(b.component);
    if (!wanted) {
      Debug::LogError("UI event: '" + b.component + "' is not a component type (binding '" + b.method + "' on '" +
                      obj->path() + "')");
      return;
    }
  }
  // The arguments: a constant, else the event's value when the method takes
  // one, else nothing.
  std::vector<Value> withValue, none;
  // A constant wins over the event's value. With no constant, a slider value of 0.5 goes to a
  // one-argument method if there is one, else a method without arguments is called.
  if (!b.arg.isNull()) withValue.push_back(b.arg);
  else if (value) withValue.push_back(*value);

  // The list may change while a method runs (it can add components): copy.
  std::vector<Component*> comps;
  for (auto& c : obj->components()) comps.push_back(c.get());
  for (Component* c : comps) {
    const TypeInfo* ti = c->typeInfo();
    if (!ti || (wanted && !ti->IsA(wanted))) continue;
    const MethodInfo* m = nullptr;
    const std::vector<Value>* args = &none;
    if (!withValue.empty()) {
      m = FindMethod(ti, b.method, 1);
      args = &withValue;
    }
    // Not tried when a constant is set, so a constant is never silently dropped.
    if (!m && b.arg.isNull()) {
      m = FindMethod(ti, b.method, 0);
      args = &none;
    }
    if (!m) continue;
    std::string err;
    try {
      err = m->call(c, *args);
    } catch (const std::exception& ex) {
      err = std::string("exception: ") + ex.what();
    }
    if (!err.empty()) Debug::LogError("UI event: " + ti->name + "." + b.method + " on '" + obj->path() + "': " + err);
    // The first match ends the search even when its call failed; later components are not tried.
    return;
  }
  std::string takes = b.arg.isNull() ? (value ? "with no or one argument" : "without arguments") : "with one argument";
  Debug::LogError("UI event: no method '" + b.method + "' " + takes + " on '" + obj->path() + "'" +
                  (b.component.empty() ? "" : " (" + b.component + ")"));
}

}  // namespace wv
