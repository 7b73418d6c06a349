/*
 * Turns a document into JSON text and JSON back into a document. Printing walks the graph from the
 * root: a class object becomes an object with "$type", a list-shaped one a bare array cut to its
 * size. Reading goes the other way, guided by a schema: it checks names and ranges, fills in
 * members that are left out, and rebuilds each list's backing array. Nested objects are added
 * before the object that holds them, so the root comes last. Both directions report failure by
 * throwing NrbfError.
 */
#include "nrbf/NrbfJson.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "nrbf/NrbfList.h"
#include "nrbf/NrbfNames.h"
#include "nrbf/NrbfUtf8.h"

namespace wv {
namespace {

constexpr size_t kMaxJsonBytes = 64u << 20;
// Counts nested objects from 0 at the root, so an object at depth 64 is read and one at 65 is
// refused. A list adds no level of its own.
constexpr int kMaxJsonDepth = 64;
// References can chain objects to any depth; printing recurses, so it stops here.
constexpr int kMaxPrintDepth = 512;

// Members of a list object: the index of _items and the list size, or -1 when object is not
// list-shaped.
struct ListShape {
  int items = -1;
  int32_t size = 0;
};

// An object is a list only if its class name, its members and the kinds of their values all fit;
// otherwise it is printed member by member. Once it fits, a bad size is an error: with a backing
// array of 4, a _size of 3 is accepted and 5 throws. A null _items counts as capacity 0, so only
// size 0 passes.
ListShape listShape(const NrbfDocument& doc, const NrbfObject& o) {
  ListShape shape;
  if (o.kind != NrbfObjectKind::Class || !IsNrbfListClassName(o.classInfo->name)) return shape;
  int items = o.classInfo->findMember("_items", 0);
  int size = o.classInfo->findMember("_size", 1);
  std::span<const NrbfValue> values = doc.values(o);
  if (items < 0 || size < 0 || !values[static_cast<size_t>(size)].is(NrbfPrimitiveType::Int32)) return shape;
  const NrbfValue& iv = values[static_cast<size_t>(items)];
  size_t capacity = 0;
  if (iv.isObject()) {
    const NrbfObject& a = doc.at(iv.object);
    if (a.kind != NrbfObjectKind::Array && a.kind != NrbfObjectKind::PrimitiveArray) return shape;
    capacity = a.count;
  } else if (!iv.isNull()) {
    return shape;
  }
  int32_t n = values[static_cast<size_t>(size)].asInt32();
  if (n < 0 || static_cast<size_t>(n) > capacity)
    throw NrbfError("list of class " + o.classInfo->name + " has size " + std::to_string(n) + " outside its capacity " +
                    std::to_string(capacity));
  shape.items = items;
  shape.size = n;
  return shape;
}

// Appends to one string while recursing through value, object and array. Meant for a single run,
// which moves the text out.
class JsonPrinter {
 public:
  explicit JsonPrinter(const NrbfDocument& doc) : doc_(doc), onPath_(doc.objects.size(), 0) {}

  std::string run() {
    object(doc_.root, 0);
    out_ += '\n';
    return std::move(out_);
  }

 private:
  const NrbfDocument& doc_;
  std::string out_;
  // One flag per object, set only while that object is being printed. A second reference to a
  // finished object prints it again in full; a reference to one still open is a cycle.
  std::vector<char> onPath_;

  // Shared objects are printed at each reference, so a small graph can grow enormously: in a chain
  // of 20 objects that each hold the next one twice, the last is printed 524288 times. This limit
  // ends such a run, which the depth limit would let through.
  void grow() {
    if (out_.size() > kMaxJsonBytes) throw NrbfError("the graph is too large to print as JSON");
  }

  void newline(int indent) {
    out_ += '\n';
    out_.append(static_cast<size_t>(indent) * 2, ' ');
  }

  void string(std::string_view s) {
    out_ += '"';
    for (unsigned char c : s) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\f':
          out_ += "\\f";
          break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
          } else {
            out_ += static_cast<char>(c);
          }
      }
    }
    out_ += '"';
    grow();
  }

  void floating(double v, int digits) {
    // JSON has no numbers for NaN and the infinities, so they are written as the strings that
    // special reads back.
    if (std::isnan(v)) {
      out_ += "\"NaN\"";
      return;
    }
    if (std::isinf(v)) {
      out_ += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
      return;
    }
    // The general format would give "-0", which the JSON parser takes as the integer 0, losing the
    // sign. The fraction keeps it a floating-point number.
    if (v == 0 && std::signbit(v)) {
      out_ += "-0.0";
      return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    out_ += buf;
  }

  void primitive(const NrbfValue& v) {
    char buf[32];
    switch (v.type) {
      case NrbfPrimitiveType::Boolean:
        out_ += v.asBoolean() ? "true" : "false";
        return;
      case NrbfPrimitiveType::Single:
        // 9 digits for a Single and 17 for a Double are enough to read back the same value. The
        // Single nearest 0.1 prints as 0.100000001.
        floating(v.asSingle(), 9);
        return;
      case NrbfPrimitiveType::Double:
        floating(v.asDouble(), 17);
        return;
      case NrbfPrimitiveType::Char: {
        std::string s;
        AppendUtf8CodePoint(s, static_cast<uint32_t>(v.bits));
        string(s);
        return;
      }
      case NrbfPrimitiveType::SByte:
        // The cast to the type's own width restores the sign, since integer stores small types
        // without sign extension: SByte bits 0xff print as -1.
        std::snprintf(buf, sizeof buf, "%d", static_cast<int8_t>(v.bits));
        break;
      case NrbfPrimitiveType::Int16:
        std::snprintf(buf, sizeof buf, "%d", static_cast<int16_t>(v.bits));
        break;
      case NrbfPrimitiveType::Int32:
        std::snprintf(buf, sizeof buf, "%d", v.asInt32());
        break;
      case NrbfPrimitiveType::Int64:
      case NrbfPrimitiveType::TimeSpan:
      case NrbfPrimitiveType::DateTime:
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.bits));
        break;
      default:
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v.bits));
        break;
    }
    out_ += buf;
  }

  void value(const NrbfValue& v, int indent) {
    if (v.isNull())
      out_ += "null";
    else if (v.isObject())
      object(v.object, indent);
    else
      primitive(v);
  }

  // count may be smaller than values.size(): a list passes its whole backing array but prints only
  // the slots in use.
  void array(std::span<const NrbfValue> values, size_t count, int indent) {
    if (count == 0) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    for (size_t i = 0; i < count; ++i) {
      newline(indent + 1);
      value(values[i], indent + 1);
      if (i + 1 < count) out_ += ',';
    }
    newline(indent);
    out_ += ']';
    grow();
  }

  void object(uint32_t index, int indent) {
    const NrbfObject& o = doc_.at(index);
    // Strings hold no references, so they are handled before the cycle and depth checks.
    if (o.kind == NrbfObjectKind::String) {
      string(doc_.text(o));
      return;
    }
    if (onPath_[index]) throw NrbfError("the object graph is cyclic and cannot be printed as JSON");
    // The indent grows by one with each nesting level, so it also serves as the recursion depth.
    if (indent > kMaxPrintDepth)
      throw NrbfError("objects nested deeper than " + std::to_string(kMaxPrintDepth) + " cannot be printed");
    onPath_[index] = 1;
    switch (o.kind) {
      case NrbfObjectKind::Class: {
        ListShape list = listShape(doc_, o);
        // A list is written without "$type" or its other members; the reader takes the class from
        // the declared type of the member that holds it.
        if (list.items >= 0) {
          const NrbfValue& iv = doc_.values(o)[static_cast<size_t>(list.items)];
          // A null _items has passed listShape only with size 0, so the empty span is never
          // indexed.
          array(iv.isNull() ? std::span<const NrbfValue>() : doc_.values(doc_.at(iv.object)),
                static_cast<size_t>(list.size), indent);
          break;
        }
        out_ += '{';
        newline(indent + 1);
        string("$type");
        out_ += ": ";
        string(o.classInfo->name);
        std::span<const NrbfValue> values = doc_.values(o);
        for (size_t k = 0; k < values.size(); ++k) {
          out_ += ',';
          newline(indent + 1);
          // Values are in stored order, so the same index gives the member's name.
          string(o.classInfo->memberNames[k]);
          out_ += ": ";
          value(values[k], indent + 1);
        }
        newline(indent);
        out_ += '}';
        break;
      }
      case NrbfObjectKind::Array:
      case NrbfObjectKind::PrimitiveArray:
        array(doc_.values(o), o.count, indent);
        break;
      default:
        throw NrbfError("the graph refers to an undefined object");
    }
    // Cleared on the way out so that a later reference to this object from another branch is not
    // taken for a cycle.
    onPath_[index] = 0;
    grow();
  }
};

using Json = nlohmann::json;

// Builds the document bottom-up while path, such as $.a[2], follows the position for error
// messages. Objects keep pointers to the infos found through the schema, which are not added to
// the document, so those infos must outlive it.
class JsonReader {
 public:
  explicit JsonReader(const NrbfSchema& schema) : schema_(schema) {}

  NrbfDocument run(const Json& root) {
    if (!root.is_object()) fail("$", "expected an object with \"$type\"");
    doc_.root = object(root, nullptr, "$", 0);
    return std::move(doc_);
  }

 private:
  const NrbfSchema& schema_;
  NrbfDocument doc_;

  [[noreturn]] static void fail(const std::string& path, const std::string& what) {
    throw NrbfError(path + ": " + what);
  }

  const NrbfClassInfo& classNamed(std::string_view name, const std::string& path) {
    const NrbfClassInfo* info = schema_.find(name);
    if (!info) fail(path, "unknown class " + std::string(name));
    return *info;
  }

  // expected is null only for the root, which may be any class the schema knows. Elsewhere "$type"
  // must equal the declared class exactly.
  uint32_t object(const Json& j, const NrbfClassInfo* expected, const std::string& path, int depth) {
    if (depth > kMaxJsonDepth) fail(path, "nested deeper than " + std::to_string(kMaxJsonDepth));
    auto type = j.find("$type");
    if (type == j.end() || !type->is_string()) fail(path, "expected \"$type\" with a class name");
    const std::string& name = type->get_ref<const std::string&>();
    if (expected && name != expected->name) fail(path, "expected class " + expected->name + ", found " + name);
    const NrbfClassInfo& info = classNamed(name, path);
    // Unknown keys are refused, so a misspelt member is reported instead of quietly becoming zero.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "$type" && info.findMember(it.key()) < 0)
        fail(path, "class " + name + " has no member " + it.key());
    // Values are collected here first because reading a member can add objects of its own to the
    // pool, while this object's values must form one unbroken range.
    std::vector<NrbfValue> values;
    values.reserve(info.memberNames.size());
    // The class decides the order, not the JSON, so keys may come in any order. Members left out
    // get zero or null.
    for (size_t k = 0; k < info.memberNames.size(); ++k) {
      auto m = j.find(info.memberNames[k]);
      if (m == j.end())
        values.push_back(zero(info.memberTypes[k]));
      else
        values.push_back(member(*m, info.memberTypes[k], path + "." + info.memberNames[k], depth));
    }
    return doc_.addObject({NrbfObjectKind::Class, &info}, values);
  }

  static NrbfValue zero(const NrbfMemberType& t) {
    if (t.binaryType == NrbfBinaryType::Primitive) return NrbfValue::Primitive(t.primitive, 0);
    return NrbfValue::Null();
  }

  NrbfValue member(const Json& j, const NrbfMemberType& t, const std::string& path, int depth) {
    switch (t.binaryType) {
      case NrbfBinaryType::Primitive:
        return primitive(j, t.primitive, path);
      case NrbfBinaryType::String:
        if (j.is_null()) return NrbfValue::Null();
        if (!j.is_string()) fail(path, "expected a string or null");
        // Each JSON string becomes an object of its own; equal texts are not shared again.
        return NrbfValue::Object(doc_.addString(j.get<std::string>()));
      case NrbfBinaryType::SystemClass:
      case NrbfBinaryType::Class: {
        if (j.is_null()) return NrbfValue::Null();
        const NrbfClassInfo& info = classNamed(t.className, path);
        if (IsNrbfListClassName(info.name)) return NrbfValue::Object(list(j, info, path, depth));
        if (!j.is_object()) fail(path, "expected an object of class " + info.name + " or null");
        return NrbfValue::Object(object(j, &info, path, depth + 1));
      }
      default:
        fail(path, "members of this type cannot be written from JSON");
    }
  }

  // Adds two objects, the backing array and then the list object that refers to it. The array's
  // length is the capacity, while the number of JSON items goes into _size.
  uint32_t list(const Json& j, const NrbfClassInfo& info, const std::string& path, int depth) {
    if (!j.is_array()) fail(path, "expected an array or null");
    int items = info.findMember("_items", 0);
    if (items < 0) fail(path, "list class " + info.name + " has no _items");
    const NrbfMemberType& itemsType = info.memberTypes[static_cast<size_t>(items)];
    size_t n = j.size();
    size_t capacity = static_cast<size_t>(NrbfListCapacityAfterAdds(n));

    NrbfObject array{NrbfObjectKind::Array};
    std::vector<NrbfValue> values;
    if (itemsType.binaryType == NrbfBinaryType::PrimitiveArray) {
      array.kind = NrbfObjectKind::PrimitiveArray;
      array.elementType = NrbfPrimitiveElementType(itemsType.primitive);
      for (size_t i = 0; i < n; ++i)
        values.push_back(primitive(j[i], itemsType.primitive, path + "[" + std::to_string(i) + "]"));
      // Pads the unused slots with zeros. If 3 items get a capacity of 4, the array has 4 elements
      // and _size is 3, which is also where the printer stops.
      values.resize(capacity, NrbfValue::Primitive(itemsType.primitive, 0));
    } else if (itemsType.binaryType == NrbfBinaryType::Class && itemsType.className.ends_with("[]")) {
      // Drops the trailing "[]" to get the element's class: "Item[]" gives "Item".
      std::string element = itemsType.className.substr(0, itemsType.className.size() - 2);
      array.kind = NrbfObjectKind::Array;
      // The document must own this type, because the array object keeps a pointer to it after this
      // call ends.
      array.elementType = doc_.addType({NrbfBinaryType::Class, NrbfPrimitiveType::None, element, itemsType.library});
      for (size_t i = 0; i < n; ++i) {
        std::string at = path + "[" + std::to_string(i) + "]";
        if (j[i].is_null())
          values.push_back(NrbfValue::Null());
        else if (j[i].is_object())
          values.push_back(NrbfValue::Object(object(j[i], &classNamed(element, at), at, depth + 1)));
        else
          fail(at, "expected an object of class " + element + " or null");
      }
      values.resize(capacity);
    } else {
      fail(path, "list class " + info.name + " cannot be written from JSON");
    }
    uint32_t arrayIndex = doc_.addObject(array, values);

    // The array's values have been copied into the pool by now, so the buffer can be reused for
    // the list's own members.
    values.clear();
    for (size_t k = 0; k < info.memberNames.size(); ++k) {
      const std::string& name = info.memberNames[k];
      if (static_cast<int>(k) == items)
        values.push_back(NrbfValue::Object(arrayIndex));
      else if (name == "_size" || name == "_version")
        values.push_back(NrbfValue::Int32(static_cast<int32_t>(n)));
      else
        values.push_back(zero(info.memberTypes[k]));
    }
    return doc_.addObject({NrbfObjectKind::Class, &info}, values);
  }

  static double special(const Json& j, const std::string& path) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    fail(path, "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
  }

  // The lower bound is signed and the upper one unsigned, so one function covers both Int64 and
  // UInt64. The parser keeps non-negative integers as unsigned and negative ones as signed, hence
  // the two branches. For SByte, -1 is stored as 0xff and 200 is refused; a number with a
  // fraction, even 1.0, matches neither branch and fails.
  static NrbfValue integer(const Json& j, NrbfPrimitiveType t, int64_t lo, uint64_t hi, const std::string& path) {
    if (j.is_number_unsigned()) {
      uint64_t v = j.get<uint64_t>();
      if (v <= hi) return NrbfValue::Primitive(t, v & sizeMask(t));
    } else if (j.is_number_integer()) {
      int64_t v = j.get<int64_t>();
      if (v >= lo && (v < 0 || static_cast<uint64_t>(v) <= hi))
        return NrbfValue::Primitive(t, static_cast<uint64_t>(v) & sizeMask(t));
    }
    fail(path, std::string("expected an integer that fits ") + NrbfPrimitiveTypeName(t));
  }

  static uint64_t sizeMask(NrbfPrimitiveType t) {
    int bytes = NrbfPrimitiveSize(t);
    // Shifting a 64-bit value by 64 is undefined, so 8-byte types get the full mask directly. Two
    // bytes give 0xffff.
    return bytes >= 8 ? ~0ull : (1ull << (8 * bytes)) - 1;
  }

  static NrbfValue primitive(const Json& j, NrbfPrimitiveType t, const std::string& path) {
    using P = NrbfPrimitiveType;
    switch (t) {
      case P::Boolean:
        if (!j.is_boolean()) fail(path, "expected true or false");
        return NrbfValue::Boolean(j.get<bool>());
      case P::Single:
      case P::Double: {
        double v;
        if (j.is_number())
          v = j.get<double>();
        else if (j.is_string())
          v = special(j, path);
        else
          fail(path, "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
        if (t == P::Single) {
          // The runtime's NaN is the negative quiet NaN.
          float f = std::isnan(v) ? std::bit_cast<float>(0xffc00000u) : static_cast<float>(v);
          // A finite number too large for a Single turns infinite when narrowed, as 1e39 does, and
          // is refused; the string "Infinity" was infinite already and passes.
          if (std::isinf(f) && !std::isinf(v)) fail(path, "number out of range for Single");
          return NrbfValue::Single(f);
        }
        // Sets the NaN bits explicitly, sign included, instead of relying on those of quiet_NaN.
        uint64_t bits = std::isnan(v) ? 0xfff8000000000000ull : std::bit_cast<uint64_t>(v);
        return NrbfValue::Primitive(P::Double, bits);
      }
      case P::Byte:
        return integer(j, t, 0, 0xff, path);
      case P::SByte:
        return integer(j, t, -128, 127, path);
      case P::Int16:
        return integer(j, t, -32768, 32767, path);
      case P::UInt16:
        return integer(j, t, 0, 0xffff, path);
      case P::Int32:
        return integer(j, t, INT32_MIN, INT32_MAX, path);
      case P::UInt32:
        return integer(j, t, 0, UINT32_MAX, path);
      case P::Int64:
      // Times are read as their raw 64-bit integers, the same form the printer writes, not as date
      // text.
      case P::TimeSpan:
      case P::DateTime:
        return integer(j, t, INT64_MIN, INT64_MAX, path);
      case P::UInt64:
        return integer(j, t, 0, UINT64_MAX, path);
      default:
        fail(path, std::string("values of type ") + NrbfPrimitiveTypeName(t) + " cannot be written from JSON");
    }
  }
};

}  // namespace

std::string NrbfToJson(const NrbfDocument& document) { return JsonPrinter(document).run(); }

NrbfDocument NrbfFromJson(std::string_view json, const NrbfSchema& schema) {
  Json root;
  try {
    root = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& e) {
    // Parser errors are rethrown as NrbfError, so callers have one type to catch for bad syntax
    // and bad content.
    throw NrbfError(std::string("invalid JSON: ") + e.what());
  }
  return JsonReader(schema).run(root);
}

}  // namespace wv
