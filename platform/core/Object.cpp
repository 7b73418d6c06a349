/*
 * Keeps one process-wide table that turns object ids into live addresses: construction claims a
 * slot, destruction clears it and raises its generation, and Resolve answers only while index and
 * generation both match.
 */
#include "core/Object.h"

#include <vector>

namespace wv {

namespace {

struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // index 0 is the null id
  std::vector<uint32_t> freeList;
  uint64_t nextSerial = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  Registry& r = registry();
  uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[index].ptr = this;
  // Freed slots are reused: after the first object in slot 5 dies, the next gets {5, 2}, and an
  // old {5, 1} resolves to null.
  id_ = {index, r.slots[index].generation};
  serial_ = r.nextSerial++;
}

Object::~Object() {
  Registry& r = registry();
  Slot& s = r.slots[id_.index];
  s.ptr = nullptr;
  ++s.generation;  // every outstanding Ref to this object now reads null
  r.freeList.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
  Registry& r = registry();
  if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.ptr : nullptr;
}

}  // namespace wv
