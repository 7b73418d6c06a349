#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/NrbfClassInfo.h"
#include "nrbf/NrbfValue.h"

namespace wv {

// The member type of a primitive array's elements, one per primitive type, for the
// whole process.
const NrbfMemberType* NrbfPrimitiveElementType(NrbfPrimitiveType type);

enum class NrbfObjectKind : uint8_t {
  Pending,         // referenced, its record not yet read (only while reading)
  String,          // text
  Class,           // classInfo + values (members in stored order)
  Array,           // single-dimension array: elementType + values
  PrimitiveArray,  // array of one primitive type: elementType->primitive + values
};

// One object of a document. Its values (or a string's text) are the range [first,
// first + count) of the document's pool: read them through NrbfDocument::values / text.
struct NrbfObject {
  NrbfObjectKind kind = NrbfObjectKind::Pending;
  const NrbfClassInfo* classInfo = nullptr;
  const NrbfMemberType* elementType = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;
};

// The object graph of one stream: every object once, references by index, so shared strings
// and objects stay shared and forward references are already resolved. All values and
// texts sit in two pools, so a document costs a handful of allocations however many
// objects it has.
class NrbfDocument {
 public:
  NrbfDocument() = default;
  NrbfDocument(NrbfDocument&&) = default;
  NrbfDocument& operator=(NrbfDocument&&) = default;
  NrbfDocument(const NrbfDocument&) = delete;
  NrbfDocument& operator=(const NrbfDocument&) = delete;

  uint32_t root = 0;
  std::vector<NrbfObject> objects;

  const NrbfObject& at(uint32_t index) const { return objects.at(index); }
  const NrbfObject& rootObject() const { return objects.at(root); }

  // The members or elements of a class or array object (valid until values are added).
  std::span<const NrbfValue> values(const NrbfObject& o) const { return {values_.data() + o.first, o.count}; }
  std::span<NrbfValue> values(uint32_t index) {
    const NrbfObject& o = objects.at(index);
    return {values_.data() + o.first, o.count};
  }
  std::string_view text(const NrbfObject& o) const { return {text_.data() + o.first, o.count}; }

  uint32_t addObject(NrbfObject header, std::span<const NrbfValue> values = {});
  uint32_t addString(std::string_view text);
  // Gives the object at index these values (or this text) in place of what it had.
  void setValues(uint32_t index, std::span<const NrbfValue> values);
  void setText(uint32_t index, std::string_view text);

  // Keep class and element types for the document's lifetime; objects point at them.
  // Infos and types that live for the whole process (the typed bindings' own) need not be
  // added.
  const NrbfClassInfo* addClass(NrbfClassInfo info);
  const NrbfClassInfo* addClass(std::shared_ptr<const NrbfClassInfo> info);
  const NrbfMemberType* addType(NrbfMemberType type);

  void reserve(size_t objectCount, size_t valueCount, size_t textBytes);

 private:
  std::vector<NrbfValue> values_;
  std::string text_;
  std::vector<std::shared_ptr<const NrbfClassInfo>> classes_;
  std::vector<std::unique_ptr<const NrbfMemberType>> types_;
};

// Buffers for building one object's values while nested objects are built: one per
// nesting level, kept for reuse.
class NrbfScratch {
 public:
  std::vector<NrbfValue>& at(size_t depth) {
    while (levels_.size() <= depth) levels_.emplace_back();
    levels_[depth].clear();
    return levels_[depth];
  }

 private:
  std::deque<std::vector<NrbfValue>> levels_;  // a deque: growing keeps references valid
};

}  // namespace wv
