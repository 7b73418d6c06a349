/*
 * Registration files each call under the type whose member function it runs, and Find searches
 * from an object's dynamic type up through its registered bases. Nothing here erases an entry and
 * std::map keeps its nodes in place, so the pointers handed out stay valid while more modules
 * register.
 */
#include "netlayer/NetCalls.h"

#include "core/Log.h"
#include "core/TypeRegistry.h"
#include "netlayer/NetworkBehaviour.h"

namespace wv {

std::map<std::type_index, std::map<int32_t, NetCallInfo>>& NetCalls::table() {
  static std::map<std::type_index, std::map<int32_t, NetCallInfo>> t;
  return t;
}

void NetCalls::add(std::type_index type, NetCallInfo info) {
  auto& calls = table()[type];
  if (calls.count(info.id)) {
    // Registering a module twice is harmless; two calls under one id are a programming error.
    if (calls[info.id].name != info.name)
      Debug::LogError("Network id " + std::to_string(info.id) + " is used by both " + calls[info.id].name + " and " +
                      info.name + ".");
    return;
  }
  int32_t id = info.id;
  calls.emplace(id, std::move(info));
}

const NetCallInfo* NetCalls::Find(const NetworkBehaviour& target, int32_t id) {
  auto& t = table();
  auto look = [&](std::type_index type) -> const NetCallInfo* {
    auto it = t.find(type);
    if (it == t.end()) return nullptr;
    auto c = it->second.find(id);
    return c == it->second.end() ? nullptr : &c->second;
  };
  // The dynamic type is tried first and then the chain of bases, so a derived type's call wins
  // over a base's call with the same id.
  if (const NetCallInfo* c = look(typeid(target))) return c;
  for (const TypeInfo* ti = target.typeInfo(); ti; ti = ti->base)
    if (const NetCallInfo* c = look(ti->type)) return c;
  return nullptr;
}

const NetCallInfo* NetCalls::FindAnywhere(int32_t id) {
  for (auto& [type, calls] : table()) {
    auto c = calls.find(id);
    if (c != calls.end()) return &c->second;
  }
  return nullptr;
}

}  // namespace wv
