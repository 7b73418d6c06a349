/*
 * Serialises a document's object graph into an MS-NRBF byte stream. WriteNrbf makes one Emitter
 * per call; run writes the header, drains a queue of object indexes until no object adds another,
 * then ends the message. Writing an object hands out ids through lookupKey and queues newly met
 * objects, so the order of lookups decides the ids and must not change. Encoded class metadata is
 * kept per thread between calls; the rest of the state lives in the Emitter.
 */
#include "nrbf/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "nrbf/NrbfUtf8.h"

namespace wv {
namespace {

using RT = NrbfRecordType;

// Encoded metadata of permanent classes, by the library ids it holds, for this thread.
struct EncodedClass {
  // Compared by address, which is why only infos marked permanent are kept here.
  const NrbfClassInfo* info;
  std::vector<int32_t> libraries;
  std::vector<uint8_t> bytes;
};
// Once the list is full, further classes are encoded afresh each time; nothing is evicted.
constexpr size_t kMaxEncodedClasses = 64;

std::vector<EncodedClass>& EncodedClasses() {
  thread_local std::vector<EncodedClass> encoded;
  return encoded;
}

class Emitter {
 public:
  explicit Emitter(const NrbfDocument& doc) : doc_(doc), ids_(doc.objects.size(), 0) {}

  std::vector<uint8_t> run() {
    out_.resize(4096);
    if (doc_.root >= doc_.objects.size()) fail("the root is not an object of the document");
    bool isNew = false;
    int32_t rootId = lookup(doc_.root, isNew);
    queue_.push_back(doc_.root);
    u8(static_cast<uint8_t>(RT::SerializedStreamHeader));
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
    // Indexed, not iterated: writeObject appends to queue_, which may reallocate it.
    for (size_t head = 0; head < queue_.size(); ++head) writeObject(queue_[head]);
    u8(static_cast<uint8_t>(RT::MessageEnd));
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  const NrbfDocument& doc_;
  std::vector<uint8_t> out_;  // the first used_ bytes are written
  size_t used_ = 0;
  std::vector<int32_t> ids_;  // per object; 0 = no id yet
  std::vector<uint32_t> queue_;
  std::unordered_map<std::string, int32_t> libraryIds_;
  std::unordered_map<const NrbfClassInfo*, int32_t> metadataIds_;
  // Points into libraryIds_, whose nodes stay put when the map rehashes.
  const std::string* lastLibrary_ = nullptr;
  int32_t* lastLibraryId_ = nullptr;
  int32_t counter_ = 1;
  int64_t previous_ = -1;  // last key looked up: an object index, or -2 - library number

  [[noreturn]] void fail(const std::string& what) { throw NrbfError("cannot write: " + what); }

  // The runtime's id rule: every lookup but a repeat of the one just before advances the
  // counter, whether the object is new or not.
  int32_t lookupKey(int64_t key, int32_t& slot, bool& isNew) {
    isNew = false;
    if (key == previous_) return slot;
    previous_ = key;
    // The number is used up even when the slot already has one. Looking up root, A, B, A takes 1,
    // 2, 3 and 4; A keeps 2, and the next new object gets 5.
    int32_t next = counter_++;
    if (slot == 0) {
      slot = next;
      isNew = true;
    }
    return slot;
  }

  int32_t lookup(uint32_t object, bool& isNew) { return lookupKey(object, ids_[object], isNew); }

  // Room for n more bytes; returns where they go.
  uint8_t* grow(size_t n) {
    // At least doubling keeps appends cheap: with 4096 bytes and 4090 used, 10 more make it 8192.
    // A resize may move the buffer, so a returned pointer holds only until the next grow.
    if (out_.size() - used_ < n) out_.resize(std::max(out_.size() * 2, used_ + n));
    uint8_t* at = out_.data() + used_;
    used_ += n;
    return at;
  }

  void u8(uint8_t v) { *grow(1) = v; }

  // Copies the n low bytes of v, so n is at most 8. The assert ensures that memory order equals
  // stream order.
  void raw(uint64_t v, size_t n) {
    static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
    std::memcpy(grow(n), &v, n);
  }

  void i32(int32_t v) { raw(static_cast<uint32_t>(v), 4); }

  // Writes a string as its byte length in 7-bit groups, low group first, then its bytes. The
  // length is that of the repaired text, and fixed is declared outside the branch because text
  // then points into it.
  void lps(std::string_view text) {
    std::string fixed;
    if (!IsValidUtf8(text)) {
      fixed = ToValidUtf8(text);
      text = fixed;
    }
    if (text.size() > 0x7fffffff) fail("string too long");
    uint8_t prefix[5];
    size_t length = 0;
    uint32_t n = static_cast<uint32_t>(text.size());
    // A length of 300 gives AC 02: the low bits 2C with the top bit set for more, then 2. The loop
    // runs at least once, so an empty string still writes a 0 byte; 31 bits fit in 5 bytes.
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      prefix[length++] = n ? (b | 0x80) : b;
    } while (n);
    uint8_t* at = grow(length + text.size());
    std::memcpy(at, prefix, length);
    std::memcpy(at + length, text.data(), text.size());
  }

  // Where a value sits, for messages: a member of a class, or an array element.
  struct Where {
    const NrbfClassInfo* info = nullptr;
    size_t member = 0;
    std::string text() const { return info ? info->name + "." + info->memberNames[member] : "an array element"; }
  };

  // Writes a bare value with no record code, since the class metadata or array header has already
  // given its type; hence the strict type check first.
  void primitive(const NrbfValue& v, NrbfPrimitiveType declared, const Where& where) {
    if (!v.is(declared)) fail(where.text() + " holds no " + NrbfPrimitiveTypeName(declared) + " value");
    switch (declared) {
      case NrbfPrimitiveType::Int32:
      case NrbfPrimitiveType::Single:
        raw(v.bits, 4);
        return;
      case NrbfPrimitiveType::Boolean:
        u8(v.bits != 0);
        return;
      default:
        break;
    }
    if (declared == NrbfPrimitiveType::Char) {
      std::string s;
      AppendUtf8CodePoint(s, static_cast<uint32_t>(v.bits));
      std::memcpy(grow(s.size()), s.data(), s.size());
      return;
    }
    int size = NrbfPrimitiveSize(declared);
    if (size == 0) fail(where.text() + " has an unsupported primitive type");
    raw(v.bits, static_cast<size_t>(size));
  }

  // BinaryLibrary records for libraries not yet written, before the record that uses them.
  void library(const std::string& name) {
    if (lastLibrary_ && *lastLibrary_ == name) return;
    auto [it, isNew] = libraryIds_.try_emplace(name, 0);
    lastLibrary_ = &it->first;
    lastLibraryId_ = &it->second;
    if (!isNew) return;
    bool unused;
    // Stays below -2, so no library key equals an object index or the initial -1. The size already
    // counts this library, so the first one gets -3.
    int64_t key = -2 - static_cast<int64_t>(libraryIds_.size());
    // Libraries draw from the same counter as objects, so writing one shifts the ids of objects
    // met later.
    int32_t id = lookupKey(key, it->second, unused);
    u8(static_cast<uint8_t>(RT::BinaryLibrary));
    i32(id);
    lps(name);
  }

  // The id of a library already written (files name one or two, over and over).
  int32_t libraryId(const std::string& name) {
    if (!lastLibrary_ || *lastLibrary_ != name) {
      auto it = libraryIds_.find(name);
      if (it == libraryIds_.end()) fail("library " + name + " is used before it is written");
      lastLibrary_ = &it->first;
      lastLibraryId_ = &it->second;
    }
    return *lastLibraryId_;
  }

  void typeLibraries(const NrbfMemberType& m) {
    if (m.binaryType == NrbfBinaryType::Class) library(m.library);
  }

  void additionalInfo(const NrbfMemberType& m) {
    switch (m.binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        u8(static_cast<uint8_t>(m.primitive));
        break;
      case NrbfBinaryType::SystemClass:
        lps(m.className);
        break;
      case NrbfBinaryType::Class:
        lps(m.className);
        i32(libraryId(m.library));
        break;
      default:
        break;
    }
  }

  // A reference slot: null, a string (inline when new), or a reference to a queued object.
  void slot(const NrbfValue& v, const Where& where) {
    if (v.isNull()) {
      u8(static_cast<uint8_t>(RT::ObjectNull));
      return;
    }
    if (!v.isObject() || v.object >= doc_.objects.size()) fail(where.text() + " holds no object reference");
    const NrbfObject& o = doc_.objects[v.object];
    if (o.kind == NrbfObjectKind::Pending) fail(where.text() + " refers to an undefined object");
    bool isNew = false;
    int32_t id = lookup(v.object, isNew);
    if (o.kind == NrbfObjectKind::String && isNew) {
      u8(static_cast<uint8_t>(RT::BinaryObjectString));
      i32(id);
      lps(doc_.text(o));
      return;
    }
    // Queued on first sight only, so a shared object is written once and cycles end.
    if (isNew) queue_.push_back(v.object);
    u8(static_cast<uint8_t>(RT::MemberReference));
    i32(id);
  }

  // Expects n of at least 1, which the callers test. Runs of 2 to 255 take a one-byte count; from
  // 256 on, a four-byte one.
  void nullRun(size_t n) {
    if (n == 1) {
      u8(static_cast<uint8_t>(RT::ObjectNull));
    } else if (n < 256) {
      u8(static_cast<uint8_t>(RT::ObjectNullMultiple256));
      u8(static_cast<uint8_t>(n));
    } else {
      u8(static_cast<uint8_t>(RT::ObjectNullMultiple));
      i32(static_cast<int32_t>(n));
    }
  }

  void writeObject(uint32_t index) {
    const NrbfObject& o = doc_.objects[index];
    int32_t id = ids_[index];
    switch (o.kind) {
      // Reached only when the root itself is a string; slot writes the others inline.
      case NrbfObjectKind::String:
        u8(static_cast<uint8_t>(RT::BinaryObjectString));
        i32(id);
        lps(doc_.text(o));
        return;
      case NrbfObjectKind::Class:
        writeClass(o, id);
        return;
      case NrbfObjectKind::Array:
        writeArray(o, id);
        return;
      case NrbfObjectKind::PrimitiveArray:
        writePrimitiveArray(o, id);
        return;
      case NrbfObjectKind::Pending:
        break;
    }
    fail("an undefined object is referenced");
  }

  // A class's name, members, their types and its library: the same bytes in every stream
  // that numbers the libraries the same way, so kept for permanent classes.
  void metadata(const NrbfClassInfo& info) {
    // These ids appear inside the bytes, so a cached copy fits only if they all match in this
    // order. libraryId needs the libraries written already, which writeClass sees to.
    std::vector<int32_t> libraries;
    if (info.permanent) {
      for (const auto& m : info.memberTypes)
        if (m.binaryType == NrbfBinaryType::Class) libraries.push_back(libraryId(m.library));
      if (!info.system) libraries.push_back(libraryId(info.library));
      for (const EncodedClass& e : EncodedClasses())
        if (e.info == &info && e.libraries == libraries) {
          std::memcpy(grow(e.bytes.size()), e.bytes.data(), e.bytes.size());
          return;
        }
    }
    // An offset, not a pointer, because the writes below may move the buffer.
    size_t start = used_;
    lps(info.name);
    i32(static_cast<int32_t>(info.memberNames.size()));
    for (const auto& name : info.memberNames) lps(name);
    for (const auto& m : info.memberTypes) u8(static_cast<uint8_t>(m.binaryType));
    for (const auto& m : info.memberTypes) additionalInfo(m);
    if (!info.system) i32(libraryId(info.library));
    if (info.permanent && EncodedClasses().size() < kMaxEncodedClasses)
      EncodedClasses().push_back({&info, std::move(libraries), {out_.begin() + start, out_.begin() + used_}});
  }

  void writeClass(const NrbfObject& o, int32_t id) {
    const NrbfClassInfo* info = o.classInfo;
    std::span<const NrbfValue> values = doc_.values(o);
    if (!info || info->memberNames.size() != info->memberTypes.size() || values.size() != info->memberTypes.size())
      fail("an object of class " + (info ? info->name : std::string("?")) + " does not match its members");
    // Keyed by address: two equal infos at different addresses each get full metadata. The map
    // keeps the id of the class's first object; if that was 1, a later object with id 4 is written
    // as ClassWithId, 4, 1.
    auto [meta, isFirst] = metadataIds_.try_emplace(info, id);
    if (isFirst) {
      // Library records must be out before the class record starts. Taking the class's own library
      // first fixes the order of their ids.
      if (!info->system) library(info->library);
      for (const auto& m : info->memberTypes) typeLibraries(m);
      u8(static_cast<uint8_t>(info->system ? RT::SystemClassWithMembersAndTypes : RT::ClassWithMembersAndTypes));
      i32(id);
      metadata(*info);
    } else {
      u8(static_cast<uint8_t>(RT::ClassWithId));
      i32(id);
      i32(meta->second);
    }
    // Names and types are not repeated here, so values must follow the order of memberTypes. Null
    // members are not merged; each gets its own ObjectNull.
    for (size_t k = 0; k < values.size(); ++k) {
      const NrbfMemberType& m = info->memberTypes[k];
      if (m.binaryType == NrbfBinaryType::Primitive)
        primitive(values[k], m.primitive, {info, k});
      else
        slot(values[k], {info, k});
    }
  }

  void writeArray(const NrbfObject& o, int32_t id) {
    if (!o.elementType) fail("an array has no element type");
    typeLibraries(*o.elementType);
    u8(static_cast<uint8_t>(RT::BinaryArray));
    i32(id);
    u8(0);  // single-dimension
    i32(1);
    std::span<const NrbfValue> values = doc_.values(o);
    i32(static_cast<int32_t>(values.size()));
    u8(static_cast<uint8_t>(o.elementType->binaryType));
    additionalInfo(*o.elementType);
    if (o.elementType->binaryType == NrbfBinaryType::Primitive) {
      for (const auto& v : values) primitive(v, o.elementType->primitive, {});
      return;
    }
    // Counts nulls not yet written; a run must go out before the next object to keep positions.
    // The elements null, null, X, null become a run of 2, X, then one ObjectNull.
    size_t nulls = 0;
    for (const auto& v : values) {
      if (v.isNull()) {
        ++nulls;
        continue;
      }
      if (nulls) nullRun(nulls);
      nulls = 0;
      slot(v, {});
    }
    if (nulls) nullRun(nulls);
  }

  // Unlike writeArray, this record carries no library, rank or binary type, just the primitive
  // code. A null element fails the type check in primitive.
  void writePrimitiveArray(const NrbfObject& o, int32_t id) {
    if (!o.elementType) fail("an array has no element type");
    u8(static_cast<uint8_t>(RT::ArraySinglePrimitive));
    i32(id);
    std::span<const NrbfValue> values = doc_.values(o);
    i32(static_cast<int32_t>(values.size()));
    u8(static_cast<uint8_t>(o.elementType->primitive));
    for (const auto& v : values) primitive(v, o.elementType->primitive, {});
  }
};

}  // namespace

std::vector<uint8_t> WriteNrbf(const NrbfDocument& document) { return Emitter(document).run(); }

}  // namespace wv
