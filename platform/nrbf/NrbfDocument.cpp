/*
 * Builds a document by appending to its pools, with each object header holding only the start and
 * length of its range. Giving an object new values or text appends a fresh range and leaves the
 * old one unused in the pool.
 */
#include "nrbf/NrbfDocument.h"

#include <array>
#include <limits>

#include "nrbf/NrbfError.h"

namespace wv {

// Filled once, on first use, with an entry for every uint8_t value, so the index stays inside the
// table.
const NrbfMemberType* NrbfPrimitiveElementType(NrbfPrimitiveType type) {
  static const auto table = [] {
    std::array<NrbfMemberType, 256> t;
    for (size_t i = 0; i < t.size(); ++i) {
      t[i].binaryType = NrbfBinaryType::Primitive;
      t[i].primitive = static_cast<NrbfPrimitiveType>(i);
    }
    return t;
  }();
  return &table[static_cast<uint8_t>(type)];
}

namespace {
// Ranges are stored in 32 bits. Checking the end of the new range proves that both its start and
// its count fit.
uint32_t checkedOffset(size_t size, size_t adding) {
  if (size + adding > std::numeric_limits<uint32_t>::max()) throw NrbfError("the document is too large");
  return static_cast<uint32_t>(size);
}
}  // namespace

uint32_t NrbfDocument::addObject(NrbfObject header, std::span<const NrbfValue> values) {
  objects.push_back(header);
  auto index = static_cast<uint32_t>(objects.size() - 1);
  if (!values.empty()) setValues(index, values);
  return index;
}

uint32_t NrbfDocument::addString(std::string_view text) {
  uint32_t index = addObject({NrbfObjectKind::String});
  setText(index, text);
  return index;
}

void NrbfDocument::setValues(uint32_t index, std::span<const NrbfValue> values) {
  NrbfObject& o = objects.at(index);
  o.first = checkedOffset(values_.size(), values.size());
  o.count = static_cast<uint32_t>(values.size());
  // values must not point into this pool, as insert may move it.
  values_.insert(values_.end(), values.begin(), values.end());
}

void NrbfDocument::setText(uint32_t index, std::string_view text) {
  NrbfObject& o = objects.at(index);
  o.first = checkedOffset(text_.size(), text.size());
  o.count = static_cast<uint32_t>(text.size());
  text_.append(text);
}

void NrbfDocument::reserve(size_t objectCount, size_t valueCount, size_t textBytes) {
  objects.reserve(objectCount);
  values_.reserve(valueCount);
  text_.reserve(textBytes);
  classes_.reserve(8);
}

const NrbfClassInfo* NrbfDocument::addClass(NrbfClassInfo info) {
  return addClass(std::make_shared<const NrbfClassInfo>(std::move(info)));
}

const NrbfClassInfo* NrbfDocument::addClass(std::shared_ptr<const NrbfClassInfo> info) {
  classes_.push_back(std::move(info));
  // This points at the info itself, not at the vector's slot, so it stays valid as classes_ grows.
  return classes_.back().get();
}

const NrbfMemberType* NrbfDocument::addType(NrbfMemberType type) {
  types_.push_back(std::make_unique<const NrbfMemberType>(std::move(type)));
  return types_.back().get();
}

}  // namespace wv
