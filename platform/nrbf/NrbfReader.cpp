/*
 * Reads a byte stream front to back into an NrbfDocument, throwing NrbfError with the offset of a
 * fault. A Parser checks the header, then passes top-level object records to readObject, which
 * reads members and elements through primitive and slot; slot calls back into readObject for
 * objects stored inline. Values refer to objects by index in the document, so an id may be used
 * before its definition, and ids still undefined at the end are an error. Class metadata is looked
 * up in a cache before it is parsed.
 */
#include "nrbf/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "nrbf/NrbfClassCache.h"
#include "nrbf/NrbfUtf8.h"

namespace wv {
namespace {

using RT = NrbfRecordType;

class Parser {
 public:
  Parser(std::span<const uint8_t> bytes, const NrbfLimits& limits)
      : data_(bytes.data()), size_(bytes.size()), limits_(limits) {}

  // Call this once per Parser: it moves doc_ out at the end, and the id tables are not reset.
  NrbfDocument run() {
    if (size_ > limits_.maxInputBytes)
      fail(0, "stream of " + std::to_string(size_) + " bytes exceeds the limit of " +
                  std::to_string(limits_.maxInputBytes));
    // Rough sizes from the stream's length, so the tables rarely grow.
    size_t objects = std::min<size_t>(size_ / 16 + 8, 4096);
    doc_.reserve(objects, std::min<size_t>(size_ / 4 + 16, 1u << 16), std::min<size_t>(size_ / 2, 1u << 20));
    ids_.reserve(objects);
    // Two slots per guessed object: a stream of 1600 bytes gives 1600 / 16 + 8 = 108 objects and
    // 216 slots, so ids 1 to 215 fit without growing the table.
    smallIds_.assign(objects * 2, kNone);
    classes_.reserve(16);
    if (size_ == 0 || data_[0] != 0) fail(0, "not an MS-NRBF stream (no serialization header)");
    pos_ = 1;
    // Kept until the whole stream is read, since the root object's own record comes later.
    int32_t rootId = i32("the header's root id");
    i32("the header's header id");
    size_t versionAt = pos_;
    int32_t major = i32("the header's major version");
    int32_t minor = i32("the header's minor version");
    if (major != 1 || minor != 0)
      fail(versionAt, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

    for (;;) {
      size_t at = pos_;
      uint8_t type = u8("the next record");
      countRecord(at);
      // MessageEnd stops the loop; bytes after it are not looked at.
      if (type == static_cast<uint8_t>(RT::MessageEnd)) break;
      if (type == static_cast<uint8_t>(RT::BinaryLibrary)) {
        readLibrary();
        continue;
      }
      // Nulls and references are valid inside a slot but not here, where a record has to define an
      // object.
      if (!isObjectRecord(type)) unexpected(at, type, "at top level");
      readObject(type, at, 0);
    }

    // A forward reference leaves a Pending placeholder, which define turns into a real object. One
    // that is still Pending would leave a value pointing at nothing. pos_ - 1 is the offset of the
    // MessageEnd byte.
    for (size_t i = 0; i < doc_.objects.size(); ++i)
      if (doc_.objects[i].kind == NrbfObjectKind::Pending)
        fail(pos_ - 1, "reference to object id " + std::to_string(ids_[i]) + ", which the stream never defines");
    uint32_t* root = findIndex(rootId);
    if (!root) fail(1, "the root object id " + std::to_string(rootId) + " is not in the stream");
    doc_.root = *root;
    return std::move(doc_);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  const NrbfLimits& limits_;
  NrbfDocument doc_;
  // Runs parallel to doc_.objects: reference appends to both together, so one index serves both.
  std::vector<int32_t> ids_;  // stream id of each object, for messages
  // Object index by stream id: small positive ids (what writers use) in a table, others in
  // a map. kNone marks an unused table slot.
  static constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> smallIds_;
  std::unordered_map<int32_t, uint32_t> otherIds_;
  std::unordered_map<int32_t, std::string> libraries_;
  int32_t lastLibraryId_ = 0;
  // Points into libraries_. An unordered_map keeps its elements in place when it grows, so this
  // stays valid as later libraries are added.
  const std::string* lastLibrary_ = nullptr;
  std::vector<const NrbfClassInfo*> classes_;
  std::vector<const NrbfMemberType*> types_;
  // Filled by skimClassInfo and used by readClassInfo straight after; the next skim clears it.
  std::vector<size_t> skimLibraries_;
  NrbfScratch scratch_;  // values of the objects being read, by nesting depth
  size_t records_ = 0;
  size_t arrayElements_ = 0;

  [[noreturn]] void fail(size_t at, const std::string& what) { throw NrbfError(at, what); }

  // Picks one of three messages: a type with no name is shown in hex, a named one that
  // isUnsupported lists is called unsupported, and the others are merely out of place.
  [[noreturn]] void unexpected(size_t at, uint8_t type, const char* where) {
    const char* name = NrbfRecordTypeName(type);
    if (!name) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", type);
      fail(at, std::string("unknown record type ") + hex + " " + where);
    }
    if (isUnsupported(type)) fail(at, std::string("unsupported record ") + name + " " + where);
    fail(at, std::string("unexpected ") + name + " record " + where);
  }

  // Has to list the same records as the cases of readObject: a type accepted here but not handled
  // there ends in its default branch as an error.
  static bool isObjectRecord(uint8_t t) {
    switch (static_cast<RT>(t)) {
      case RT::ClassWithId:
      case RT::SystemClassWithMembersAndTypes:
      case RT::ClassWithMembersAndTypes:
      case RT::BinaryObjectString:
      case RT::BinaryArray:
      case RT::ArraySinglePrimitive:
        return true;
      default:
        return false;
    }
  }

  // Affects the wording of the error alone; these records are refused either way.
  static bool isUnsupported(uint8_t t) {
    switch (static_cast<RT>(t)) {
      case RT::SystemClassWithMembers:
      case RT::ClassWithMembers:
      case RT::MemberPrimitiveTyped:
      case RT::ArraySingleObject:
      case RT::ArraySingleString:
      case RT::MethodCall:
      case RT::MethodReturn:
        return true;
      default:
        return false;
    }
  }

  // Counts records met at top level and in slots, including nulls, references, libraries and the
  // final MessageEnd. Primitive values have no record byte and are not counted. Exactly maxRecords
  // records still pass.
  void countRecord(size_t at) {
    if (++records_ > limits_.maxRecords) fail(at, "more than " + std::to_string(limits_.maxRecords) + " records");
  }

  void need(size_t n, const char* what) {
    // Comparing n with the bytes left, rather than adding it to pos_, cannot overflow however
    // large n is. It relies on pos_ not being past size_.
    if (size_ - pos_ < n) fail(pos_, std::string("unexpected end of data while reading ") + what);
  }

  uint8_t u8(const char* what) {
    need(1, what);
    return data_[pos_++];
  }

  uint64_t raw(size_t n, const char* what) {
    static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
    need(n, what);
    // Starts at zero because n may be less than 8: the bytes fill the low end on a little-endian
    // machine and the rest must be 0. For example, 2C 01 00 00 reads as 300.
    uint64_t v = 0;
    std::memcpy(&v, data_ + pos_, n);
    pos_ += n;
    return v;
  }

  // Copies instead of casting the pointer, since values in the stream need not be aligned. The
  // caller must have checked that enough bytes remain.
  template <typename T>
  static T fixed(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }

  int32_t i32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(raw(4, what))); }

  // Reads a length in groups of 7 bits, lowest first, with the high bit set on every byte but the
  // last, then that many bytes of text. For example, AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
  // The result is a view into the input, not a copy.
  std::string_view lpsView(const char* what) {
    size_t at = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      if (i == 5) fail(at, std::string("string length of more than 5 bytes in ") + what);
      uint8_t b = u8(what);
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) {
        // Four bytes already supply 28 bits, so the fifth may add just 3 more; this keeps the
        // length within 31 bits and the shift from losing any.
        if (i == 4 && b > 0x07) fail(at, std::string("string length out of range in ") + what);
        break;
      }
    }
    if (length > limits_.maxStringBytes)
      fail(at, "string of " + std::to_string(length) + " bytes exceeds the limit of " +
                   std::to_string(limits_.maxStringBytes) + " in " + what);
    need(length, what);
    std::string_view text(reinterpret_cast<const char*>(data_ + pos_), length);
    if (!IsValidUtf8(text)) fail(pos_, std::string("invalid UTF-8 in ") + what);
    pos_ += length;
    return text;
  }

  std::string lps(const char* what) { return std::string(lpsView(what)); }

  // Returns a value from 0 to limit, so callers can cast it to an unsigned type. Errors give the
  // offset of the number itself, not of what follows it.
  int32_t count(const char* what, size_t limit) {
    size_t at = pos_;
    int32_t n = i32(what);
    if (n < 0) fail(at, std::string("negative ") + what);
    if (static_cast<size_t>(n) > limit)
      fail(at, std::string(what) + " " + std::to_string(n) + " exceeds the limit of " + std::to_string(limit));
    return n;
  }

  // The pointer may lead into smallIds_, which reference can resize, so read through it before
  // calling reference or define.
  uint32_t* findIndex(int32_t id) {
    if (id > 0 && static_cast<size_t>(id) < smallIds_.size())
      return smallIds_[static_cast<size_t>(id)] == kNone ? nullptr : &smallIds_[static_cast<size_t>(id)];
    auto it = otherIds_.find(id);
    return it == otherIds_.end() ? nullptr : &it->second;
  }

  // Index of the object with stream id, as a placeholder when it is not defined yet.
  uint32_t reference(int32_t id) {
    if (uint32_t* found = findIndex(id)) return *found;
    auto index = static_cast<uint32_t>(doc_.objects.size());
    // The table grows no larger than twice the stream: ids beyond it go to the map.
    if (id > 0 && static_cast<size_t>(id) <= size_ / 2 + 64) {
      if (static_cast<size_t>(id) >= smallIds_.size())
        smallIds_.resize(std::max<size_t>(static_cast<size_t>(id) + 1, smallIds_.size() * 2), kNone);
      smallIds_[static_cast<size_t>(id)] = index;
    } else {
      otherIds_.emplace(id, index);
    }
    doc_.objects.emplace_back();
    ids_.push_back(id);
    return index;
  }

  // Gives an object its kind. If the id was referred to earlier, its placeholder's index is
  // reused, so values that already hold that index need no patching. Id 0 is refused, while
  // negative ids are accepted.
  uint32_t define(int32_t id, size_t at, NrbfObjectKind kind) {
    if (id == 0) fail(at, "object id 0");
    uint32_t i = reference(id);
    if (doc_.objects[i].kind != NrbfObjectKind::Pending) fail(at, "object id " + std::to_string(id) + " defined twice");
    doc_.objects[i].kind = kind;
    return i;
  }

  // Expects the record type to be consumed already. emplace leaves an existing entry alone and
  // reports it, which is how a repeated id is caught.
  void readLibrary() {
    size_t at = pos_;
    int32_t id = i32("a library id");
    std::string name = lps("a library name");
    if (!libraries_.emplace(id, std::move(name)).second)
      fail(at, "library id " + std::to_string(id) + " defined twice");
  }

  // Streams use one or two libraries over and over: the last one found is checked first.
  const std::string* findLibrary(int32_t id) {
    if (lastLibrary_ && lastLibraryId_ == id) return lastLibrary_;
    auto it = libraries_.find(id);
    if (it == libraries_.end()) return nullptr;
    lastLibraryId_ = id;
    lastLibrary_ = &it->second;
    return lastLibrary_;
  }

  const std::string& library(int32_t id, size_t at) {
    const std::string* name = findLibrary(id);
    if (!name) fail(at, "library id " + std::to_string(id) + " is not defined before its use");
    return *name;
  }

  // A size of 0 marks a type that cannot be read, except for Char, whose UTF-8 form varies in
  // length. Decimal is tested first to get its own message.
  NrbfPrimitiveType primitiveType(const char* what) {
    size_t at = pos_;
    auto t = static_cast<NrbfPrimitiveType>(u8(what));
    if (t == NrbfPrimitiveType::Decimal) fail(at, "unsupported primitive type Decimal");
    if (t != NrbfPrimitiveType::Char && NrbfPrimitiveSize(t) == 0)
      fail(at, "invalid primitive type " + std::to_string(static_cast<int>(t)) + " in " + what);
    return t;
  }

  // Numbers are passed on as raw bits together with their type, without sign extension or
  // conversion: an Int16 of -2, stored as FE FF, goes on as 0xFFFE.
  NrbfValue primitive(NrbfPrimitiveType t) {
    if (t == NrbfPrimitiveType::Char) {
      need(1, "a Char value");
      uint32_t cp = 0;
      size_t len = DecodeUtf8(data_ + pos_, size_ - pos_, cp);
      if (len == 0) fail(pos_, "invalid UTF-8 in a Char value");
      pos_ += len;
      return NrbfValue::Primitive(t, cp);
    }
    auto n = static_cast<size_t>(NrbfPrimitiveSize(t));
    if (size_ - pos_ < n)
      fail(pos_, std::string("unexpected end of data while reading a ") + NrbfPrimitiveTypeName(t) + " value");
    const uint8_t* at = data_ + pos_;
    pos_ += n;
    switch (n) {
      case 1:
        // Any nonzero byte counts as true and is normalised to 1.
        return NrbfValue::Primitive(t, t == NrbfPrimitiveType::Boolean ? at[0] != 0 : at[0]);
      case 2:
        return NrbfValue::Primitive(t, fixed<uint16_t>(at));
      case 4:
        return NrbfValue::Primitive(t, fixed<uint32_t>(at));
      default:
        return NrbfValue::Primitive(t, fixed<uint64_t>(at));
    }
  }

  // BinaryTypeEnum, then (separately, in member order) its additional info.
  NrbfBinaryType binaryType(const char* what) {
    size_t at = pos_;
    uint8_t t = u8(what);
    if (t > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray))
      fail(at, "invalid member type " + std::to_string(t) + " in " + what);
    return static_cast<NrbfBinaryType>(t);
  }

  // Must be called in member order, after all the type bytes are read, because the extra data lies
  // in that order. The types in the default branch have none and consume nothing.
  void additionalInfo(NrbfMemberType& m) {
    switch (m.binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        m.primitive = primitiveType("a member's primitive type");
        break;
      case NrbfBinaryType::SystemClass:
        m.className = lps("a member's class name");
        break;
      case NrbfBinaryType::Class: {
        m.className = lps("a member's class name");
        // Taken after the name, so that an undefined library is reported at its id.
        size_t at = pos_;
        m.library = library(i32("a member's library id"), at);
        break;
      }
      default:
        break;
    }
  }

  // Arrays of one element type share it.
  const NrbfMemberType* elementType(NrbfMemberType type) {
    for (const NrbfMemberType* t : types_)
      if (*t == type) return t;
    types_.push_back(doc_.addType(std::move(type)));
    return types_.back();
  }

  // One info per distinct class of the stream.
  const NrbfClassInfo* internClass(std::shared_ptr<const NrbfClassInfo> info) {
    // The pointer test spares the full comparison when the same shared info comes back from the
    // cache. Equal metadata under different object ids ends up as one pointer.
    for (const NrbfClassInfo* c : classes_)
      if (c == info.get() || *c == *info) return c;
    const NrbfClassInfo* c = doc_.addClass(std::move(info));
    classes_.push_back(c);
    return c;
  }

  // Reads the rest of a record whose type byte at offset at is consumed, and returns the object's
  // index. Top-level objects have depth 0 and inline ones one more than their holder, so with
  // maxDepth 64 depth 64 passes and 65 fails.
  uint32_t readObject(uint8_t type, size_t at, int depth) {
    if (depth > limits_.maxDepth) fail(at, "records nested deeper than " + std::to_string(limits_.maxDepth));
    switch (static_cast<RT>(type)) {
      case RT::BinaryObjectString: {
        int32_t id = i32("a string's object id");
        uint32_t i = define(id, at, NrbfObjectKind::String);
        doc_.setText(i, lpsView("a string value"));
        return i;
      }
      case RT::ClassWithId: {
        int32_t id = i32("an object id");
        size_t metaAt = pos_;
        int32_t metadataId = i32("a metadata id");
        // The named object must already be defined as a class; a placeholder is refused because it
        // has no metadata yet.
        uint32_t* meta = findIndex(metadataId);
        if (!meta || doc_.objects[*meta].kind != NrbfObjectKind::Class)
          fail(metaAt, "metadata id " + std::to_string(metadataId) + " does not name an earlier class object");
        // Fetched before define, which may grow the table that meta points into.
        const NrbfClassInfo* info = doc_.objects[*meta].classInfo;
        uint32_t i = define(id, at, NrbfObjectKind::Class);
        doc_.objects[i].classInfo = info;
        readMembers(i, *info, depth);
        return i;
      }
      case RT::SystemClassWithMembersAndTypes:
      case RT::ClassWithMembersAndTypes: {
        int32_t id = i32("an object id");
        bool system = type == static_cast<uint8_t>(RT::SystemClassWithMembersAndTypes);
        const NrbfClassInfo* c = cachedClass(system);
        if (!c) c = internClass(readClassInfo(system));
        // Defined, and given its class, before its members are read, so they can refer back to it
        // or reuse its metadata. A list node with id 5 can hold its next node inline as a
        // ClassWithId record with metadata id 5.
        uint32_t i = define(id, at, NrbfObjectKind::Class);
        doc_.objects[i].classInfo = c;
        readMembers(i, *c, depth);
        return i;
      }
      case RT::BinaryArray:
        return readBinaryArray(at, depth);
      case RT::ArraySinglePrimitive:
        return readPrimitiveArray(at, depth);
      default:
        unexpected(at, type, "as an object");
    }
  }

  // The metadata of a class record, checked, from after its object id; remembered in
  // the cache.
  std::shared_ptr<const NrbfClassInfo> readClassInfo(bool system) {
    size_t start = pos_;
    NrbfClassInfo info;
    info.system = system;
    info.name = lps("a class name");
    int32_t n = count("member count", limits_.maxMembers);
    info.memberNames.reserve(n);
    for (int32_t k = 0; k < n; ++k) info.memberNames.push_back(lps("a member name"));
    info.memberTypes.resize(n);
    for (int32_t k = 0; k < n; ++k) info.memberTypes[k].binaryType = binaryType("a member type");
    for (auto& m : info.memberTypes) additionalInfo(m);
    if (!info.system) {
      size_t libAt = pos_;
      info.library = library(i32("a class's library id"), libAt);
    }
    // From here on the metadata is known to be good. The second walk merely finds where library
    // ids lie, and the result is cached only if that walk ends at the same byte as the parse.
    auto shared = std::make_shared<const NrbfClassInfo>(std::move(info));
    size_t end = pos_;
    pos_ = start;
    if (skimClassInfo(system) && pos_ == end) {
      std::vector<std::string> names;
      for (size_t at : skimLibraries_) {
        // Ids have meaning only within one stream, so the cache is given the library names beside
        // the offsets. The lookup cannot return null, since skimClassInfo records just the ids it
        // has found.
        int32_t id;
        std::memcpy(&id, data_ + start + at, 4);
        names.push_back(*findLibrary(id));
      }
      NrbfClassCache::ThisThread().add({data_ + start, end - start}, skimLibraries_, std::move(names), shared);
    }
    // The skim may have stopped anywhere, so the position is put back explicitly.
    pos_ = end;
    return shared;
  }

  // The class at pos_ when the cache has its metadata: then pos_ moves past it. Otherwise
  // null and pos_ stays.
  const NrbfClassInfo* cachedClass(bool system) {
    size_t length = 0;
    // Under tighter limits than it was read with, metadata is read afresh, to fail.
    auto info =
        NrbfClassCache::ThisThread().find({data_ + pos_, size_ - pos_}, limits_.maxMembers, limits_.maxStringBytes,
                                          length, [&](int32_t id) { return findLibrary(id); });
    // The cached bytes start after the record type and object id, so they do not tell the two
    // kinds of class record apart; a match of the other kind is turned down here.
    if (!info || info->system != system) return nullptr;
    pos_ += length;
    return internClass(std::move(info));
  }

  // Walks over class metadata without building or checking it, collecting the offsets of
  // the library ids in it (from where it starts) into skimLibraries_; false (pos_
  // anywhere) if the bytes do not parse.
  bool skimClassInfo(bool system) {
    size_t start = pos_;
    skimLibraries_.clear();
    auto skipString = [&] {
      uint32_t length = 0;
      for (int i = 0; i < 5; ++i) {
        if (pos_ >= size_) return false;
        uint8_t b = data_[pos_++];
        length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
        // On the last length byte the checks run first and pos_ moves only if they pass; the comma
        // expression then yields true.
        if (!(b & 0x80)) return length <= size_ - pos_ && length <= limits_.maxStringBytes && (pos_ += length, true);
      }
      return false;
    };
    auto skipLibrary = [&] {
      if (size_ - pos_ < 4) return false;
      int32_t id;
      std::memcpy(&id, data_ + pos_, 4);
      if (!findLibrary(id)) return false;
      skimLibraries_.push_back(pos_ - start);
      pos_ += 4;
      return true;
    };
    if (!skipString() || size_ - pos_ < 4) return false;
    int32_t n;
    std::memcpy(&n, data_ + pos_, 4);
    pos_ += 4;
    // Each name takes at least its length byte, so a count above the bytes left cannot be valid
    // and is refused before the loop.
    if (n < 0 || static_cast<size_t>(n) > limits_.maxMembers || size_ - pos_ < static_cast<size_t>(n)) return false;
    for (int32_t k = 0; k < n; ++k)
      if (!skipString()) return false;
    if (size_ - pos_ < static_cast<size_t>(n)) return false;
    // The type bytes stand together ahead of the extra data, so their start is kept while pos_
    // walks that data. With a Primitive and a String member, two type bytes are followed by one
    // byte of extra data.
    size_t types = pos_;
    pos_ += static_cast<size_t>(n);
    for (int32_t k = 0; k < n; ++k) {
      switch (static_cast<NrbfBinaryType>(data_[types + k])) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
          if (pos_ >= size_) return false;
          ++pos_;
          break;
        case NrbfBinaryType::SystemClass:
          if (!skipString()) return false;
          break;
        case NrbfBinaryType::Class:
          if (!skipString() || !skipLibrary()) return false;
          break;
        case NrbfBinaryType::String:
        case NrbfBinaryType::Object:
        case NrbfBinaryType::ObjectArray:
        case NrbfBinaryType::StringArray:
          break;
        default:
          return false;
      }
    }
    // A system class record ends here, while others close with the id of their library.
    return system || skipLibrary();
  }

  void readMembers(uint32_t index, const NrbfClassInfo& info, int depth) {
    // Each depth has its own row, so an object stored inline collects its values in the next row
    // while this one waits half filled.
    std::vector<NrbfValue>& values = scratch_.at(static_cast<size_t>(depth));
    values.reserve(info.memberTypes.size());
    for (const auto& m : info.memberTypes) {
      // Primitive members are stored bare, their type known from the metadata; the others start
      // with a record byte that slot reads.
      if (m.binaryType == NrbfBinaryType::Primitive)
        values.push_back(primitive(m.primitive));
      else
        values.push_back(slot(depth, nullptr));
    }
    doc_.setValues(index, values);
  }

  // One reference slot: null, a reference, or an object record inline. In arrays (nullRun
  // set) a null run may stand for several slots.
  NrbfValue slot(int depth, uint32_t* nullRun) {
    for (;;) {
      size_t at = pos_;
      uint8_t type = u8("a member value");
      countRecord(at);
      switch (static_cast<RT>(type)) {
        case RT::BinaryLibrary:
          readLibrary();
          continue;
        case RT::ObjectNull:
          return NrbfValue::Null();
        case RT::MemberReference: {
          int32_t id = i32("a referenced id");
          if (id == 0) fail(at + 1, "reference to object id 0");
          // The target may not be defined yet; reference then makes a placeholder and the index is
          // already final.
          return NrbfValue::Object(reference(id));
        }
        case RT::ObjectNullMultiple256:
        case RT::ObjectNullMultiple: {
          if (!nullRun) unexpected(at, type, "in a class member");
          uint32_t n = type == static_cast<uint8_t>(RT::ObjectNullMultiple256)
                           ? u8("a null count")
                           : static_cast<uint32_t>(count("null count", limits_.maxArrayLength));
          // Zero is also how the caller's run variable says that no run was read, so an empty run
          // has to be refused.
          if (n == 0) fail(at, "null run of length 0");
          *nullRun = n;
          return NrbfValue::Null();
        }
        default:
          if (!isObjectRecord(type)) unexpected(at, type, "in a member value");
          return NrbfValue::Object(readObject(type, at, depth + 1));
      }
    }
  }

  // The length is charged to the stream's total before any element is read. With the default
  // limits, four arrays of 1048576 elements reach the total exactly, and one more element fails.
  size_t arrayLength(const char* what) {
    size_t at = pos_;
    size_t n = static_cast<size_t>(count(what, limits_.maxArrayLength));
    arrayElements_ += n;
    if (arrayElements_ > limits_.maxTotalArrayElements)
      fail(at, "arrays hold more than " + std::to_string(limits_.maxTotalArrayElements) + " elements in all");
    return n;
  }

  uint32_t readBinaryArray(size_t at, int depth) {
    int32_t id = i32("an array's object id");
    size_t typeAt = pos_;
    uint8_t arrayType = u8("an array type");
    if (arrayType != 0)
      fail(typeAt,
           "unsupported BinaryArray type " + std::to_string(arrayType) + " (only single-dimension arrays are read)");
    size_t rankAt = pos_;
    int32_t rank = i32("an array rank");
    if (rank != 1) fail(rankAt, "single-dimension array of rank " + std::to_string(rank));
    size_t length = arrayLength("array length");
    NrbfMemberType element;
    element.binaryType = binaryType("an array element type");
    additionalInfo(element);
    // Comes before the elements, so that one of them can refer to the array itself.
    uint32_t i = define(id, at, NrbfObjectKind::Array);

    std::vector<NrbfValue>& values = scratch_.at(static_cast<size_t>(depth));
    // Null runs let a few bytes stand for many elements, so the length alone is no guide to the
    // data present. A claimed 1000000 elements with 40 bytes left reserves 40.
    values.reserve(std::min(length, size_ - pos_));
    if (element.binaryType == NrbfBinaryType::Primitive) {
      for (size_t k = 0; k < length; ++k) values.push_back(primitive(element.primitive));
    } else {
      while (values.size() < length) {
        size_t slotAt = pos_;
        uint32_t run = 0;
        NrbfValue v = slot(depth, &run);
        if (run == 0) {
          values.push_back(v);
        } else {
          // The loop condition keeps the subtraction above zero. In an array of 10 with 3 values
          // read, a run of 7 fits and a run of 8 fails.
          if (run > length - values.size())
            fail(slotAt, "null run of " + std::to_string(run) + " overruns the array length " + std::to_string(length));
          // Fills the whole run with default values, which therefore have to mean null; v itself
          // is dropped.
          values.resize(values.size() + run);
        }
      }
    }
    // Indexed afresh by i, since reading inline elements may have added objects and moved the
    // storage. The element type is moved away only now because the loops above needed it.
    doc_.objects[i].elementType = elementType(std::move(element));
    doc_.setValues(i, values);
    return i;
  }

  // Elements follow one another without record bytes, so there are no nulls, references or nested
  // objects to handle.
  uint32_t readPrimitiveArray(size_t at, int depth) {
    int32_t id = i32("an array's object id");
    size_t length = arrayLength("array length");
    NrbfPrimitiveType t = primitiveType("an array's primitive type");
    // Fixed-size values need their bytes now: a short stream fails before any allocation.
    if (int size = NrbfPrimitiveSize(t); size > 0 && length > (size_ - pos_) / size)
      fail(pos_, "array of " + std::to_string(length) + " " + NrbfPrimitiveTypeName(t) +
                     " values runs past the end of the data");
    uint32_t i = define(id, at, NrbfObjectKind::PrimitiveArray);
    std::vector<NrbfValue>& values = scratch_.at(static_cast<size_t>(depth));
    // Char values have no fixed size and skip the check above, so the reservation is bounded by
    // the bytes left, each Char taking at least one.
    values.reserve(std::min(length, size_ - pos_));
    for (size_t k = 0; k < length; ++k) values.push_back(primitive(t));
    doc_.objects[i].elementType = NrbfPrimitiveElementType(t);
    doc_.setValues(i, values);
    return i;
  }
};

}  // namespace

// The parser borrows bytes and limits instead of copying them, and lasts only for this call.
NrbfDocument ReadNrbf(std::span<const uint8_t> bytes, const NrbfLimits& limits) { return Parser(bytes, limits).run(); }

}  // namespace wv
