#pragma once

// Typed bindings: C++ records <-> the generic document, and from there to bytes.
//
// A record type R is bound by specialising NrbfRecord<R> with its stored class name, its
// library and the list of its fields in stored order:
//
//   template <> struct NrbfRecord<PlayerEnvironment> {
//       static constexpr std::string_view className = "PlayerEnvironment";
//       static constexpr std::string_view library = kGameAssembly;
//       template <class Self, class Visit> static void Fields(Self& r, Visit&& v)
//       { v("ID", r.ID); v("UnlockPrice", r.UnlockPrice); v("isLocked", r.isLocked); }
//   };
//
// Field types: int32_t, float, bool, std::optional<std::string> (null-able string),
// std::optional<NrbfList<int32_t>> and std::optional<NrbfList<std::shared_ptr<X>>> for a
// bound X (null-able list of null-able objects; shared objects stay shared both ways).
//
// Reading follows the runtime: a member missing from the stream reads as 0 / false / null
// (no constructor runs), a member the record does not know is ignored. A member of the
// wrong type, or an object of the wrong class, is an NrbfError naming the class and member.
// Writing shares equal strings, as the runtime does with its interned literals.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "nrbf/NrbfClassInfo.h"
#include "nrbf/NrbfDocument.h"
#include "nrbf/NrbfError.h"
#include "nrbf/NrbfList.h"
#include "nrbf/NrbfNames.h"
#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfSchema.h"
#include "nrbf/NrbfWriter.h"

namespace wv {

template <typename R>
struct NrbfRecord;

template <typename R>
const NrbfClassInfo& NrbfClassInfoOf();

namespace nrbf_binding {

// The stored pieces of a generic list object.
struct ListParts {
  const NrbfObject* items = nullptr;  // null when the list has no backing array
  int32_t size = 0;
  int32_t version = 0;
  int32_t capacity = 0;
};

// Non-template parts of reading, shared by every record type.
class ReaderCore {
 public:
  explicit ReaderCore(const NrbfDocument& doc) : doc_(doc) {}

  [[noreturn]] static void fail(std::string_view cls, std::string_view member, const std::string& what);
  std::string describe(const NrbfValue& v) const;

  int32_t int32(const NrbfValue& v, std::string_view cls, std::string_view member) const;
  float single(const NrbfValue& v, std::string_view cls, std::string_view member) const;
  bool boolean(const NrbfValue& v, std::string_view cls, std::string_view member) const;
  std::optional<std::string> string(const NrbfValue& v, std::string_view cls, std::string_view member) const;
  ListParts list(const NrbfValue& v, std::string_view cls, std::string_view member) const;
  std::vector<int32_t> intItems(const ListParts& parts, std::string_view cls, std::string_view member) const;
  // The class object at v, checked to be of class expected.
  const NrbfObject& element(const NrbfValue& v, std::string_view expected, std::string_view cls,
                            std::string_view member) const;

  const NrbfDocument& doc() const { return doc_; }

  // Whether stored has exactly the members of bound, in the same order, so that member k
  // is field k. Remembered per class for the document's few classes.
  bool sameLayout(const NrbfClassInfo& stored, const NrbfClassInfo& bound);

 protected:
  const NrbfDocument& doc_;

 private:
  struct Layout {
    const NrbfClassInfo* stored;
    const NrbfClassInfo* bound;
    bool same;
  };
  std::vector<Layout> layouts_;
  mutable const NrbfClassInfo* lastElementClass_ = nullptr;  // last element class found as expected
  mutable std::string_view lastElementName_;
};

class Reader : public ReaderCore {
 public:
  explicit Reader(const NrbfDocument& doc) : ReaderCore(doc), shared_(doc.objects.size()) {}

  template <typename R>
  void record(const NrbfObject& object, R& out) {
    const NrbfClassInfo& info = *object.classInfo;
    std::span<const NrbfValue> values = doc_.values(object);
    size_t ordinal = 0;
    if (sameLayout(info, NrbfClassInfoOf<R>())) {
      NrbfRecord<R>::Fields(out, [&](std::string_view member, auto& field) {
        read(values[ordinal++], field, NrbfRecord<R>::className, member);
      });
      return;
    }
    NrbfRecord<R>::Fields(out, [&](std::string_view member, auto& field) {
      int k = info.findMember(member, ordinal++);
      if (k < 0)
        field = std::remove_reference_t<decltype(field)>{};
      else
        read(values[static_cast<size_t>(k)], field, NrbfRecord<R>::className, member);
    });
  }

 private:
  std::vector<std::shared_ptr<void>> shared_;  // the record made of each object, by index

  void read(const NrbfValue& v, int32_t& f, std::string_view c, std::string_view m) { f = int32(v, c, m); }
  void read(const NrbfValue& v, float& f, std::string_view c, std::string_view m) { f = single(v, c, m); }
  void read(const NrbfValue& v, bool& f, std::string_view c, std::string_view m) { f = boolean(v, c, m); }
  void read(const NrbfValue& v, std::optional<std::string>& f, std::string_view c, std::string_view m) {
    f = string(v, c, m);
  }

  void read(const NrbfValue& v, std::optional<NrbfList<int32_t>>& f, std::string_view c, std::string_view m) {
    if (v.isNull()) {
      f.reset();
      return;
    }
    ListParts parts = list(v, c, m);
    f = NrbfList<int32_t>::Stored(intItems(parts, c, m), parts.capacity, parts.version);
  }

  template <typename X>
  void read(const NrbfValue& v, std::optional<NrbfList<std::shared_ptr<X>>>& f, std::string_view c,
            std::string_view m) {
    if (v.isNull()) {
      f.reset();
      return;
    }
    ListParts parts = list(v, c, m);
    std::vector<std::shared_ptr<X>> items;
    items.reserve(static_cast<size_t>(parts.size));
    for (int32_t i = 0; i < parts.size; ++i) {
      const NrbfValue& e = doc_.values(*parts.items)[static_cast<size_t>(i)];
      if (e.isNull()) {
        items.emplace_back();
        continue;
      }
      // Checked at every use: one object may be listed where two classes are expected.
      const NrbfObject& object = element(e, NrbfRecord<X>::className, c, m);
      std::shared_ptr<void>& made = shared_[e.object];
      if (!made) {
        auto x = std::make_shared<X>();
        made = x;
        record(object, *x);
      }
      items.push_back(std::static_pointer_cast<X>(made));
    }
    f = NrbfList<std::shared_ptr<X>>::Stored(std::move(items), parts.capacity, parts.version);
  }
};

// The stored element type of an array of X, for the whole process.
template <typename X>
const NrbfMemberType& ElementType() {
  static const NrbfMemberType type{NrbfBinaryType::Class, NrbfPrimitiveType::None,
                                   std::string(NrbfRecord<X>::className), std::string(NrbfRecord<X>::library)};
  return type;
}

// Object index by key (a string's text, a record's address): open addressing in one
// table, since a save builds a few dozen entries and a node per entry costs more.
template <typename Key, typename Hash>
class FlatIndex {
 public:
  // The index stored for key, or a new slot for it (second = true) that the caller fills.
  std::pair<uint32_t*, bool> insert(const Key& key) {
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 64 : slots_.size() * 2);
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s = {key, 0, true};
        ++count_;
        return {&s.value, true};
      }
      if (s.key == key) return {&s.value, false};
    }
  }

 private:
  struct Slot {
    Key key{};
    uint32_t value = 0;
    bool used = false;
  };
  std::vector<Slot> slots_;
  size_t count_ = 0;

  void rehash(size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.used) *insert(s.key).first = s.value;
  }
};

struct PointerHash {
  size_t operator()(const void* p) const { return (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9e3779b97f4a7c15ull >> 16; }
};

// Builds a document from records.
class Builder {
 public:
  Builder() { doc.reserve(64, 512, 1024); }

  NrbfDocument doc;

  template <typename R>
  uint32_t record(const R& r) {
    uint32_t index = doc.addObject({NrbfObjectKind::Class, &NrbfClassInfoOf<R>()});
    fill(index, r);
    return index;
  }

 private:
  // The object at index gets r's fields; made after the object itself, so a record that
  // reaches itself through its lists refers to it.
  template <typename R>
  void fill(uint32_t index, const R& r) {
    std::vector<NrbfValue>& values = scratch_.at(depth_++);
    NrbfRecord<R>::Fields(r, [&](std::string_view, const auto& field) { values.push_back(value(field)); });
    doc.setValues(index, values);
    --depth_;
  }

  FlatIndex<std::string_view, std::hash<std::string_view>> strings_;
  FlatIndex<const void*, PointerHash> shared_;
  NrbfScratch scratch_;
  size_t depth_ = 0;

  static NrbfValue value(int32_t v) { return NrbfValue::Int32(v); }
  static NrbfValue value(float v) { return NrbfValue::Single(v); }
  static NrbfValue value(bool v) { return NrbfValue::Boolean(v); }

  NrbfValue value(const std::optional<std::string>& s) {
    if (!s) return NrbfValue::Null();
    auto [index, isNew] = strings_.insert(*s);
    if (isNew) *index = doc.addString(*s);
    return NrbfValue::Object(*index);
  }

  uint32_t listObject(const NrbfClassInfo& listClass, uint32_t items, size_t size, int32_t version);

  NrbfValue value(const std::optional<NrbfList<int32_t>>& list);

  template <typename X>
  NrbfValue value(const std::optional<NrbfList<std::shared_ptr<X>>>& list) {
    if (!list) return NrbfValue::Null();
    std::vector<NrbfValue>& values = scratch_.at(depth_++);
    values.reserve(static_cast<size_t>(list->Capacity()));
    for (const auto& x : *list) {
      if (!x) {
        values.push_back(NrbfValue::Null());
        continue;
      }
      auto [index, isNew] = shared_.insert(x.get());
      if (isNew) {
        uint32_t made = *index = doc.addObject({NrbfObjectKind::Class, &NrbfClassInfoOf<X>()});
        fill(made, *x);  // may grow the table: index is stale after this
        values.push_back(NrbfValue::Object(made));
      } else {
        values.push_back(NrbfValue::Object(*index));
      }
    }
    values.resize(static_cast<size_t>(list->Capacity()));
    uint32_t items = doc.addObject({NrbfObjectKind::Array, nullptr, &ElementType<X>()}, values);
    --depth_;
    return NrbfValue::Object(
        listObject(NrbfClassInfoOf<NrbfList<std::shared_ptr<X>>>(), items, list->size(), list->Version()));
  }
};

const NrbfClassInfo& IntListClassInfo();
NrbfClassInfo ListClassInfo(std::string_view elementClass, std::string_view elementLibrary);

// Stored member type of each field type, and the classes it brings along.
template <typename T>
struct Field;

template <>
struct Field<int32_t> {
  static NrbfMemberType type() { return {NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, {}}; }
  static void addClasses(NrbfSchema&) {}
};
template <>
struct Field<float> {
  static NrbfMemberType type() { return {NrbfBinaryType::Primitive, NrbfPrimitiveType::Single, {}, {}}; }
  static void addClasses(NrbfSchema&) {}
};
template <>
struct Field<bool> {
  static NrbfMemberType type() { return {NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean, {}, {}}; }
  static void addClasses(NrbfSchema&) {}
};
template <>
struct Field<std::optional<std::string>> {
  static NrbfMemberType type() { return {NrbfBinaryType::String, NrbfPrimitiveType::None, {}, {}}; }
  static void addClasses(NrbfSchema&) {}
};
template <>
struct Field<std::optional<NrbfList<int32_t>>> {
  static NrbfMemberType type() {
    return {NrbfBinaryType::SystemClass, NrbfPrimitiveType::None, IntListClassInfo().name, {}};
  }
  static void addClasses(NrbfSchema& schema) { schema.add(IntListClassInfo()); }
};

}  // namespace nrbf_binding

template <typename R>
void NrbfAddClasses(NrbfSchema& schema);

namespace nrbf_binding {
template <typename X>
struct Field<std::optional<NrbfList<std::shared_ptr<X>>>> {
  static NrbfMemberType type() {
    return {
        NrbfBinaryType::SystemClass, NrbfPrimitiveType::None, NrbfClassInfoOf<NrbfList<std::shared_ptr<X>>>().name, {}};
  }
  static void addClasses(NrbfSchema& schema) {
    schema.add(NrbfClassInfoOf<NrbfList<std::shared_ptr<X>>>());
    NrbfAddClasses<X>(schema);
  }
};

template <typename T>
struct ClassInfoBuilder {
  static NrbfClassInfo build() {
    NrbfClassInfo info;
    info.name = NrbfRecord<T>::className;
    info.library = NrbfRecord<T>::library;
    T sample{};
    NrbfRecord<T>::Fields(sample, [&](std::string_view member, auto& field) {
      info.memberNames.emplace_back(member);
      info.memberTypes.push_back(Field<std::remove_cvref_t<decltype(field)>>::type());
    });
    return info;
  }
};

template <typename X>
struct ClassInfoBuilder<NrbfList<std::shared_ptr<X>>> {
  static NrbfClassInfo build() { return ListClassInfo(NrbfRecord<X>::className, NrbfRecord<X>::library); }
};

}  // namespace nrbf_binding

// The stored class of a bound record (or of a list of them), built once.
template <typename R>
const NrbfClassInfo& NrbfClassInfoOf() {
  static const NrbfClassInfo info = [] {
    NrbfClassInfo i = nrbf_binding::ClassInfoBuilder<R>::build();
    i.permanent = true;
    return i;
  }();
  return info;
}

// Adds R's class and every class its fields bring along (lists, their elements).
template <typename R>
void NrbfAddClasses(NrbfSchema& schema) {
  schema.add(NrbfClassInfoOf<R>());
  R sample{};
  NrbfRecord<R>::Fields(sample, [&](std::string_view, auto& field) {
    nrbf_binding::Field<std::remove_cvref_t<decltype(field)>>::addClasses(schema);
  });
}

// The record at the document's root, which must be an object of R's class.
template <typename R>
R NrbfToRecord(const NrbfDocument& doc) {
  const NrbfObject& root = doc.rootObject();
  if (root.kind != NrbfObjectKind::Class || root.classInfo->name != NrbfRecord<R>::className)
    throw NrbfError("the root object is " + nrbf_binding::ReaderCore(doc).describe(NrbfValue::Object(doc.root)) +
                    ", not " + std::string(NrbfRecord<R>::className));
  R out;
  nrbf_binding::Reader(doc).record(root, out);
  return out;
}

template <typename R>
NrbfDocument NrbfFromRecord(const R& record) {
  nrbf_binding::Builder builder;
  builder.doc.root = builder.record(record);
  return std::move(builder.doc);
}

template <typename R>
R NrbfDecode(std::span<const uint8_t> bytes, const NrbfLimits& limits = {}) {
  return NrbfToRecord<R>(ReadNrbf(bytes, limits));
}

template <typename R>
std::vector<uint8_t> NrbfEncode(const R& record) {
  return WriteNrbf(NrbfFromRecord(record));
}

}  // namespace wv
