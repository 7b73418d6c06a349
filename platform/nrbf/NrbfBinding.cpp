/*
 * Holds the parts of the record binding that do not depend on the record type. On the reading
 * side, ReaderCore turns document values into C++ values and throws an NrbfError naming class and
 * member when a kind does not fit. On the writing side, Builder adds integer lists to the
 * document, and the class descriptions for lists are made here for both directions.
 */
#include "nrbf/NrbfBinding.h"

namespace wv::nrbf_binding {

// Never returns, which lets callers use the value right after their check. A null in an integer
// field reads "PlayerEnvironment.ID: expected an Int32, found null".
void ReaderCore::fail(std::string_view cls, std::string_view member, const std::string& what) {
  throw NrbfError(std::string(cls) + "." + std::string(member) + ": " + what);
}

std::string ReaderCore::describe(const NrbfValue& v) const {
  switch (v.kind) {
    case NrbfValue::Kind::Null:
      return "null";
    case NrbfValue::Kind::Primitive:
      return std::string("a ") + NrbfPrimitiveTypeName(v.type) + " value";
    case NrbfValue::Kind::Object:
      break;
  }
  // Only object references get here; their kind is known only to the document.
  const NrbfObject& o = doc_.at(v.object);
  switch (o.kind) {
    case NrbfObjectKind::String:
      return "a string";
    case NrbfObjectKind::Class:
      return "an object of class " + o.classInfo->name;
    case NrbfObjectKind::Array:
    case NrbfObjectKind::PrimitiveArray:
      return "an array";
    case NrbfObjectKind::Pending:
      break;
  }
  return "an undefined object";
}

int32_t ReaderCore::int32(const NrbfValue& v, std::string_view cls, std::string_view member) const {
  if (!v.is(NrbfPrimitiveType::Int32)) fail(cls, member, "expected an Int32, found " + describe(v));
  return v.asInt32();
}

float ReaderCore::single(const NrbfValue& v, std::string_view cls, std::string_view member) const {
  if (!v.is(NrbfPrimitiveType::Single)) fail(cls, member, "expected a Single, found " + describe(v));
  return v.asSingle();
}

bool ReaderCore::boolean(const NrbfValue& v, std::string_view cls, std::string_view member) const {
  if (!v.is(NrbfPrimitiveType::Boolean)) fail(cls, member, "expected a Boolean, found " + describe(v));
  return v.asBoolean();
}

std::optional<std::string> ReaderCore::string(const NrbfValue& v, std::string_view cls, std::string_view member) const {
  // Null stays distinct from an empty string, so it is written back as null.
  if (v.isNull()) return std::nullopt;
  if (!v.isObject() || doc_.at(v.object).kind != NrbfObjectKind::String)
    fail(cls, member, "expected a string, found " + describe(v));
  return std::string(doc_.text(doc_.at(v.object)));
}

ListParts ReaderCore::list(const NrbfValue& v, std::string_view cls, std::string_view member) const {
  if (!v.isObject() || doc_.at(v.object).kind != NrbfObjectKind::Class)
    fail(cls, member, "expected a list, found " + describe(v));
  const NrbfObject& o = doc_.at(v.object);
  std::span<const NrbfValue> values = doc_.values(o);
  const NrbfClassInfo& info = *o.classInfo;
  // A list is recognised by its members and not by its class name. The numbers are the positions
  // these members have in the list classes built below.
  int items = info.findMember("_items", 0);
  int size = info.findMember("_size", 1);
  int version = info.findMember("_version", 2);
  if (items < 0 || size < 0) fail(cls, member, "expected a list, found " + describe(v));
  ListParts parts;
  parts.size = int32(values[static_cast<size_t>(size)], cls, member);
  // The version is optional and reads as 0 when the member is missing; _items and _size are
  // required.
  parts.version = version < 0 ? 0 : int32(values[static_cast<size_t>(version)], cls, member);
  const NrbfValue& itemsValue = values[static_cast<size_t>(items)];
  if (!itemsValue.isNull()) {
    if (!itemsValue.isObject() || (doc_.at(itemsValue.object).kind != NrbfObjectKind::Array &&
                                   doc_.at(itemsValue.object).kind != NrbfObjectKind::PrimitiveArray))
      fail(cls, member, "the list's items are " + describe(itemsValue) + ", not an array");
    const NrbfObject& array = doc_.at(itemsValue.object);
    parts.items = &array;
    parts.capacity = static_cast<int32_t>(array.count);
  }
  // With no backing array the capacity is 0, so only size 0 passes. A size of 3 in an array of 4
  // is accepted, 5 is refused. Later loops rely on this: a size above 0 means that items is not
  // null.
  if (parts.size < 0 || parts.size > parts.capacity)
    fail(cls, member,
         "list size " + std::to_string(parts.size) + " outside its capacity " + std::to_string(parts.capacity));
  return parts;
}

std::vector<int32_t> ReaderCore::intItems(const ListParts& parts, std::string_view cls, std::string_view member) const {
  std::vector<int32_t> out;
  out.reserve(static_cast<size_t>(parts.size));
  // Only the first size slots are read; the spare capacity behind them is ignored. A list without
  // an array never enters the loop, so the null items pointer is not touched.
  for (int32_t i = 0; i < parts.size; ++i)
    out.push_back(int32(doc_.values(*parts.items)[static_cast<size_t>(i)], cls, member));
  return out;
}

const NrbfObject& ReaderCore::element(const NrbfValue& v, std::string_view expected, std::string_view cls,
                                      std::string_view member) const {
  if (v.isObject()) {
    const NrbfObject& o = doc_.at(v.object);
    if (o.kind == NrbfObjectKind::Class) {
      // Shortcut for long lists of one class: both pointers match the last success, so the name
      // comparison is skipped. The name is compared by address and kept as a view, so expected
      // must refer to text that outlives this reader, as the className constants do.
      if (o.classInfo == lastElementClass_ && expected.data() == lastElementName_.data()) return o;
      if (o.classInfo->name == expected) {
        lastElementClass_ = o.classInfo;
        lastElementName_ = expected;
        return o;
      }
    }
  }
  fail(cls, member, "expected an element of class " + std::string(expected) + ", found " + describe(v));
}

bool ReaderCore::sameLayout(const NrbfClassInfo& stored, const NrbfClassInfo& bound) {
  for (const Layout& l : layouts_)
    if (l.stored == &stored && l.bound == &bound) return l.same;
  // Only names and their order are compared; the types are checked as each value is read.
  bool same = stored.memberNames == bound.memberNames;
  // Both outcomes are remembered, keyed by address, so the class infos must not move meanwhile.
  // Past 16 pairs the answer is still right but is worked out anew each time.
  if (layouts_.size() < 16) layouts_.push_back({&stored, &bound, same});
  return same;
}

uint32_t Builder::listObject(const NrbfClassInfo& listClass, uint32_t items, size_t size, int32_t version) {
  // The order must match memberNames in the list class infos: _items, _size, _version.
  const NrbfValue values[] = {NrbfValue::Object(items), NrbfValue::Int32(static_cast<int32_t>(size)),
                              NrbfValue::Int32(version)};
  return doc.addObject({NrbfObjectKind::Class, &listClass}, values);
}

NrbfValue Builder::value(const std::optional<NrbfList<int32_t>>& list) {
  if (!list) return NrbfValue::Null();
  // Uses the scratch level at depth_ without raising it, because integers need no nested level;
  // the enclosing fill holds the level below.
  std::vector<NrbfValue>& values = scratch_.at(depth_);
  values.reserve(static_cast<size_t>(list->Capacity()));
  for (int32_t v : *list) values.push_back(NrbfValue::Int32(v));
  // Pads up to the capacity, so 3 items with capacity 8 are stored as 8 integers, 5 of them 0,
  // while _size stays 3.
  values.resize(static_cast<size_t>(list->Capacity()), NrbfValue::Int32(0));
  uint32_t items = doc.addObject(
      {NrbfObjectKind::PrimitiveArray, nullptr, NrbfPrimitiveElementType(NrbfPrimitiveType::Int32)}, values);
  return NrbfValue::Object(listObject(IntListClassInfo(), items, list->size(), list->Version()));
}

NrbfClassInfo ListClassInfo(std::string_view elementClass, std::string_view elementLibrary) {
  NrbfClassInfo info;
  info.name = NrbfListClassName(elementClass, elementLibrary);
  info.system = true;
  info.memberNames = {"_items", "_size", "_version"};
  // The backing array is typed by its element class and library, so "PlayerEnvironment" gives
  // "PlayerEnvironment[]".
  NrbfMemberType items{NrbfBinaryType::Class, NrbfPrimitiveType::None, std::string(elementClass) + "[]",
                       std::string(elementLibrary)};
  NrbfMemberType int32{NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, {}};
  info.memberTypes = {items, int32, int32};
  return info;
}

const NrbfClassInfo& IntListClassInfo() {
  // Built on the first call and kept for the whole process, so documents can hold its address.
  static const NrbfClassInfo info = [] {
    NrbfClassInfo i;
    i.name = NrbfListClassName(kNrbfInt32TypeName, kNrbfCoreLibrary);
    i.system = true;
    i.memberNames = {"_items", "_size", "_version"};
    NrbfMemberType items{NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Int32, {}, {}};
    NrbfMemberType int32{NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, {}};
    i.memberTypes = {items, int32, int32};
    // Set here because this info does not pass through NrbfClassInfoOf, which sets it for the
    // other classes.
    i.permanent = true;
    return i;
  }();
  return info;
}

}  // namespace wv::nrbf_binding
