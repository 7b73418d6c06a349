/*
 * Passes a component's requests on to its owner object or to the engine. Name, tag and activity
 * come from the owner, while delayed calls and routines go to the engine's scheduler, reached
 * through Engine::Get, which throws when no engine exists. Methods are looked up by name in the
 * component's registered type, so a component without a type has none to call.
 */
#include "core/Component.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/TypeRegistry.h"

namespace wv {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  if (dynamic_cast<Transform*>(this)) return;  // a transform is always on
  enabled_ = on;
  // The flag is already stored when the engine reads it; with no engine, only the flag changes.
  if (Engine* e = Engine::Current()) e->OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

namespace {
const MethodInfo* findMethod(const Component* c, std::string_view method) {
  const TypeInfo* ti = c->typeInfo();
  return ti ? ti->FindMethod(method) : nullptr;
}
std::string typeName(const Component* c) { return c->typeInfo() ? c->typeInfo()->name : "component"; }
}  // namespace

// A negative rate marks a single call.
void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, -1.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  const MethodInfo* m = findMethod(this, method);
  if (!m || m->arity != 0) {
    Debug::LogError("Invoke: " + typeName(this) + " has no method " + std::string(method) + " without arguments");
    return;
  }
  Engine& e = Engine::Get();
  // The due time is absolute: at game time 10 a delay of 2 gives 12, and a negative delay counts
  // as 0 and gives 10.
  e.scheduler().Invoke(this, m, e.time().time + (delay > 0 ? delay : 0), rate < 0 ? -1.0 : rate);
}

void Component::CancelInvoke() { Engine::Get().scheduler().CancelInvoke(this, {}); }

void Component::CancelInvoke(std::string_view method) {
  // The overload without arguments hands the scheduler an empty name, so an empty name from a
  // caller is stopped here and cannot act like it.
  if (method.empty()) return;
  Engine::Get().scheduler().CancelInvoke(this, method);
}

bool Component::IsInvoking() const { return Engine::Get().scheduler().IsInvoking(this, {}); }

bool Component::IsInvoking(std::string_view method) const {
  if (method.empty()) return false;
  return Engine::Get().scheduler().IsInvoking(this, method);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!routine.valid()) return {};
  if (!owner_ || !owner_->activeInHierarchy()) {
    Debug::LogError("Cannot start a routine on inactive object '" + (owner_ ? owner_->name() : "") + "'");
    return {};
  }
  return Engine::Get().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Get().scheduler().Stop(handle); }

void Component::StopAllCoroutines() { Engine::Get().scheduler().StopAll(this); }

bool Component::CallMethod(std::string_view method, const std::vector<Value>& args) {
  const MethodInfo* m = findMethod(this, method);
  if (!m) return false;
  std::string err;
  try {
    err = m->call(this, args);
  } catch (const std::exception& ex) {
    Debug::LogError("Exception in " + typeName(this) + "." + std::string(method) + ": " + ex.what());
    // A throw is logged and still answers true; a missing method or a returned error text answers
    // false.
    return true;
  }
  if (!err.empty()) Debug::LogError(typeName(this) + "." + std::string(method) + ": " + err);
  return err.empty();
}

}  // namespace wv
