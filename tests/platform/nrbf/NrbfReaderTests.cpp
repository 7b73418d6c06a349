/*
 * Feeds binary streams to ReadNrbf, then follows the data into C++ records through the binding and
 * back out through the writer. Streams come from corpus files, from StreamBuilder calls that spell
 * out records byte by byte, and from documents edited in memory and written again. Bad input must
 * end in an NrbfError whose text names the fault. Many limit tests sit one step from the boundary,
 * so an off-by-one in a check shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "StreamBuilder.h"
#include "TestRecords.h"
#include "nrbf/NrbfBinding.h"
#include "nrbf/NrbfJson.h"
#include "nrbf/NrbfNames.h"
#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"

namespace wv {
namespace {

using testing::Gadget;
using testing::kTestLibrary;
using testing::Part;
using testing::StreamBuilder;

std::vector<uint8_t> Corpus(const std::string& name) {
  std::ifstream in(std::filesystem::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus" / (name + ".bin"),
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The hand-made streams spell out list class names in full, so they are built by the same helper
// and constants as the library's own.
const std::string kPartList = NrbfListClassName("Part", kTestLibrary);
const std::string kIntList = NrbfListClassName(kNrbfInt32TypeName, kNrbfCoreLibrary);

// The Part class record header (ClassWithMembersAndTypes), library 77.
StreamBuilder& PartClass(StreamBuilder& s, int32_t id) {
  // Size is a primitive (0x00) and Label a string (0x01). Only the primitive needs further detail,
  // so a single code, 0x08 for Int32, follows the two type bytes. The member values must come
  // right after this header.
  return s.u8(0x05).i32(id).lps("Part").i32(2).lps("Size").lps("Label").u8(0x00).u8(0x01).u8(0x08).i32(77);
}

// A stream that makes every choice differently from the runtime's writer, as another
// conforming writer may: arbitrary ids, members in another order and some missing, an extra
// member, a list inline in its member slot and without _version, forward references to a
// top-level string and array, full metadata repeated for a second object of a class, a
// shared string, the same object twice in a list, and bytes after the end.
std::vector<uint8_t> OtherWritersStream() {
  StreamBuilder s;
  // The root id is 1000 rather than the builder's default 1, and library 77 is defined before the
  // first class that cites it.
  s.header(1000).library(77, kTestLibrary);
  // Gadget: X (extra), A, D, Parts, Numbers, Spares; B and C are missing.
  s.u8(0x05).i32(1000).lps("Gadget").i32(6);
  for (auto name : {"X", "A", "D", "Parts", "Numbers", "Spares"}) s.lps(name);
  // One type byte per member: two primitives, a string and three lists. The next line gives
  // details in the same order and has nothing for the string.
  s.u8(0x00).u8(0x00).u8(0x01).u8(0x03).u8(0x03).u8(0x03);
  s.u8(0x08).u8(0x08).lps(kPartList).lps(kIntList).lps(kPartList).i32(77);
  // The values of X, A and D. Id 2000 is defined only near the end of the stream, so the reader
  // must resolve references after reading on.
  s.i32(99).i32(5).ref(2000);
  // Parts inline: a list with _items and _size only.
  s.u8(0x04).i32(1001).lps(kPartList).i32(2).lps("_items").lps("_size").u8(0x04).u8(0x00);
  s.lps("Part[]").i32(77).u8(0x08);
  // The size is 4 while the array below has 5 slots, so the list has to keep one spare slot as
  // capacity.
  s.ref(1002).i32(4);
  // Numbers, again a forward reference, and Spares. They complete the root's six values.
  s.ref(1003).null();
  // The backing array of Parts, length 5: full metadata twice, then ClassWithId, a repeat.
  s.u8(0x07).i32(1002).u8(0x00).i32(1).i32(5).u8(0x04).lps("Part").i32(77);
  // This element introduces string 9, and the next one refers back to it, which makes the label
  // shared.
  PartClass(s, 3).i32(10).string(9, "bolt");
  PartClass(s, 123456).i32(20).ref(9);
  // A short record: object 5 borrows the class layout given with object 3, so just the values 30
  // and null follow.
  s.u8(0x01).i32(5).i32(3).i32(30).null();
  // The fourth element is object 3 once more, and the null fills the fifth slot.
  s.ref(3).null();
  // Numbers: a list whose array has spare capacity.
  s.u8(0x04).i32(1003).lps(kIntList).i32(3).lps("_items").lps("_size").lps("_version");
  // The three slots are the array reference, size 2 and version 7.
  s.u8(0x07).u8(0x00).u8(0x00).u8(0x08).u8(0x08).u8(0x08).ref(1004).i32(2).i32(7);
  // The array holds three numbers but the list's size is 2, so the 6 must not appear among the
  // items.
  s.u8(0x0f).i32(1004).i32(3).u8(0x08).i32(4).i32(5).i32(6);
  s.string(2000, "late string");
  // Reading has to stop at the end record and leave the two extra bytes alone.
  s.end().u8('X').u8('Y');
  return s.bytes;
}

TEST(NrbfReader, AcceptsTheChoicesOfOtherConformingWriters) {
  std::vector<uint8_t> bytes = OtherWritersStream();
  NrbfDocument doc = ReadNrbf(bytes);
  Gadget g = NrbfToRecord<Gadget>(doc);
  EXPECT_EQ(g.A, 5);
  EXPECT_EQ(g.B, 0.0f);  // missing: zero, not the initial 2
  EXPECT_FALSE(g.C);     // missing: false, not the initial true
  EXPECT_EQ(g.D, "late string");
  ASSERT_TRUE(g.Parts);
  ASSERT_EQ(g.Parts->size(), 4u);
  EXPECT_EQ(g.Parts->Capacity(), 5);
  // The stream gave this list no _version, so it reads as zero like any other missing member.
  EXPECT_EQ(g.Parts->Version(), 0);
  EXPECT_EQ((*g.Parts)[0]->Size, 10);
  EXPECT_EQ((*g.Parts)[0]->Label, "bolt");
  EXPECT_EQ((*g.Parts)[1]->Size, 20);
  EXPECT_EQ((*g.Parts)[1]->Label, "bolt");
  EXPECT_EQ((*g.Parts)[2]->Size, 30);
  EXPECT_EQ((*g.Parts)[2]->Label, std::nullopt);
  // This compares pointers: the repeated reference must give the same Part, not an equal copy.
  EXPECT_EQ((*g.Parts)[3], (*g.Parts)[0]);
  ASSERT_TRUE(g.Numbers);
  EXPECT_EQ(g.Numbers->items(), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(g.Numbers->Capacity(), 3);
  EXPECT_EQ(g.Numbers->Version(), 7);
  EXPECT_EQ(g.Spares, std::nullopt);

  // The shared string is one object of the document.
  auto valuesAt = [&](const NrbfValue& v) { return doc.values(doc.at(v.object)); };
  // In this stream Parts is slot 3, after X, A and D, and slot 0 of the list is its array. Slot 1
  // of a Part is its label.
  auto array = valuesAt(valuesAt(doc.values(doc.rootObject())[3])[0]);
  EXPECT_EQ(valuesAt(array[0])[1].object, valuesAt(array[1])[1].object);

  // Written back in the runtime's own layout, it reads the same.
  Gadget again = NrbfDecode<Gadget>(NrbfEncode(g));
  EXPECT_EQ(again.D, "late string");
  // The writer must store the repeated Part as a reference too, or the two pointers would differ
  // after decoding.
  EXPECT_EQ((*again.Parts)[3], (*again.Parts)[0]);
  EXPECT_EQ(again.Numbers->items(), g.Numbers->items());
  EXPECT_EQ(again.Numbers->Capacity(), 3);
}

struct BadStream {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;
};

// A root class "R" with a single String member, whose value slot is the given bytes.
std::vector<uint8_t> WithStringSlot(const std::vector<uint8_t>& slot, bool end = true) {
  StreamBuilder s;
  // Ids 1 and 2 are taken by the root and the library, so slot bytes that define objects use 3
  // unless a clash is wanted.
  s.header().library(2, "L").u8(0x05).i32(1).lps("R").i32(1).lps("m").u8(0x01).i32(2);
  s.bytes.insert(s.bytes.end(), slot.begin(), slot.end());
  // Leaving out the end record lets a case test a stream that simply stops.
  if (end) s.end();
  return s.bytes;
}

// Taking ints lets characters and values above 127 share one list; the iterator range then
// converts each to a byte, which braces would refuse as narrowing.
std::vector<uint8_t> B(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

std::vector<BadStream> BadStreams() {
  std::vector<BadStream> cases;
  cases.push_back({"empty", {}, "not an MS-NRBF stream"});
  cases.push_back({"text", B({'h', 'e', 'l', 'l', 'o'}), "not an MS-NRBF stream"});
  // The header is written field by field, because header() fixes the version at 1.0.
  cases.push_back({"version 2.0", StreamBuilder().u8(0).i32(1).i32(-1).i32(2).i32(0).end().bytes,
                   "unsupported format version 2.0"});
  cases.push_back({"no end", WithStringSlot(StreamBuilder().string(3, "a").bytes, false), "unexpected end of data"});
  cases.push_back({"unknown record", WithStringSlot(B({0x30})), "unknown record type 0x30"});
  cases.push_back({"member primitive typed", WithStringSlot(B({0x08, 0x08, 1, 0, 0, 0})),
                   "unsupported record MemberPrimitiveTyped"});
  // The reference fills the string slot first, so the record under test stands at the top level.
  // Without it, the reader could complain about the slot instead of the record type.
  cases.push_back({"object array", WithStringSlot(StreamBuilder().ref(3).u8(0x10).i32(3).i32(0).bytes),
                   "unsupported record ArraySingleObject"});
  cases.push_back({"string array", WithStringSlot(StreamBuilder().ref(3).u8(0x11).i32(3).i32(0).bytes),
                   "unsupported record ArraySingleString"});
  cases.push_back(
      {"method call", WithStringSlot(StreamBuilder().null().u8(0x15).bytes), "unsupported record MethodCall"});
  cases.push_back({"members without types", WithStringSlot(StreamBuilder().ref(3).u8(0x02).i32(3).bytes),
                   "unsupported record SystemClassWithMembers"});
  cases.push_back({"jagged array",
                   WithStringSlot(StreamBuilder().u8(0x07).i32(3).u8(0x01).i32(1).i32(0).u8(0x01).bytes),
                   "unsupported BinaryArray type 1"});
  cases.push_back({"rank 2 array",
                   WithStringSlot(StreamBuilder().u8(0x07).i32(3).u8(0x00).i32(2).i32(1).i32(1).u8(0x01).bytes),
                   "rank 2"});
  // 0xc3 announces a two-byte character, but 0x28 is no continuation byte.
  cases.push_back({"invalid UTF-8", WithStringSlot(B({0x06, 3, 0, 0, 0, 2, 0xc3, 0x28})), "invalid UTF-8"});
  // These three bytes would encode U+D800, a surrogate half, which UTF-8 does not allow.
  cases.push_back({"surrogate in UTF-8", WithStringSlot(B({0x06, 3, 0, 0, 0, 3, 0xed, 0xa0, 0x80})), "invalid UTF-8"});
  // Five bytes in a row with the high bit set ask for a sixth, more than a length prefix may have.
  cases.push_back({"6-byte length", WithStringSlot(B({0x06, 3, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})),
                   "more than 5 bytes"});
  cases.push_back({"dangling reference", WithStringSlot(StreamBuilder().ref(42).bytes), "object id 42"});
  // Id 1 already belongs to the root object.
  cases.push_back({"duplicate id", WithStringSlot(StreamBuilder().string(1, "again").bytes), "defined twice"});
  cases.push_back(
      {"unknown metadata", WithStringSlot(StreamBuilder().u8(0x01).i32(3).i32(77).bytes), "metadata id 77"});
  cases.push_back({"unknown library", StreamBuilder().header().u8(0x05).i32(1).lps("R").i32(0).i32(9).end().bytes,
                   "library id 9 is not defined"});
  cases.push_back({"null run in a member", WithStringSlot(B({0x0d, 2})),
                   "unexpected ObjectNullMultiple256 record in a class member"});
  // The array has two slots and the run claims three nulls.
  cases.push_back(
      {"null run past the array",
       WithStringSlot(StreamBuilder().ref(3).u8(0x07).i32(3).u8(0x00).i32(1).i32(2).u8(0x01).u8(0x0d).u8(3).bytes),
       "overruns the array length"});
  cases.push_back({"missing root", StreamBuilder().header(5).string(1, "x").end().bytes, "root object id 5"});
  cases.push_back(
      {"decimal member",
       StreamBuilder().header().library(2, "L").u8(0x05).i32(1).lps("R").i32(1).lps("m").u8(0).u8(5).i32(2).end().bytes,
       "unsupported primitive type Decimal"});
  cases.push_back({"negative member count", StreamBuilder().header().u8(0x04).i32(1).lps("R").i32(-1).end().bytes,
                   "negative member count"});
  cases.push_back({"header inside", WithStringSlot(B({0x00})), "unexpected SerializationHeader record"});
  return cases;
}

TEST(NrbfReader, RejectsBadStreamsWithTheFaultNamed) {
  for (const auto& c : BadStreams()) {
    SCOPED_TRACE(c.name);
    try {
      ReadNrbf(c.bytes);
      ADD_FAILURE() << "read without error";
    } catch (const NrbfError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Each of these faults must carry a byte position, even the one for empty input.
      EXPECT_NE(e.offset(), NrbfError::kNoOffset);
    }
  }
}

TEST(NrbfReader, NamesTheOffsetOfTheFault) {
  std::vector<uint8_t> bytes = WithStringSlot(B({0x06, 3, 0, 0, 0, 2, 'o', 0xff}));
  try {
    ReadNrbf(bytes);
    FAIL();
  } catch (const NrbfError& e) {
    // The offset marks the start of the text, not the bad byte: the tail is 'o', 0xff and the end
    // record, so size - 3 points at 'o'.
    size_t textAt = bytes.size() - 3;  // the string's bytes, before MessageEnd
    EXPECT_EQ(e.offset(), textAt);
    EXPECT_EQ(std::string(e.what()), "at byte " + std::to_string(textAt) + ": invalid UTF-8 in a string value");
  }
}

TEST(NrbfReader, EveryTruncationOfARealFileFailsCleanly) {
  for (const char* name : {"default", "lists", "promo"}) {
    std::vector<uint8_t> bytes = Corpus(name);
    // A missing corpus file would read as empty, and the loop below would then pass without
    // checking anything.
    ASSERT_FALSE(bytes.empty());
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_THROW(ReadNrbf(std::span(bytes.data(), n)), NrbfError) << name << " cut at " << n;
    EXPECT_NO_THROW(ReadNrbf(bytes));
  }
}

// A chain of n Node objects, each inline in the member slot of the one before.
std::vector<uint8_t> NestedNodes(int n) {
  StreamBuilder s;
  // The header defines class Node as object 1, and each nested node reuses that layout.
  s.header().library(2, "L").u8(0x05).i32(1).lps("Node").i32(1).lps("next").u8(0x04).lps("Node").i32(2).i32(2);
  // Ids run from 2 upwards. Each record stops at the slot for next, where the following record
  // begins, so nesting grows by one per pass.
  for (int i = 0; i < n; ++i) s.u8(0x01).i32(2 + i).i32(1);
  s.null().end();
  return s.bytes;
}

TEST(NrbfReader, EnforcesItsLimits) {
  // 64 is the deepest nesting accepted by default, and 65 is the first refused.
  EXPECT_NO_THROW(ReadNrbf(NestedNodes(64)));
  EXPECT_THROW(ReadNrbf(NestedNodes(65)), NrbfError);
  EXPECT_THROW(ReadNrbf(NestedNodes(100000)), NrbfError);  // no stack overflow

  auto fails = [](const std::vector<uint8_t>& bytes, NrbfLimits limits, const char* message) {
    try {
      ReadNrbf(bytes, limits);
      ADD_FAILURE() << "no error for " << message;
    } catch (const NrbfError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  };
  // A huge declared array with no data behind it fails before allocating.
  fails(WithStringSlot(StreamBuilder().ref(3).u8(0x0f).i32(3).i32(1 << 20).u8(0x08).bytes), {},
        "runs past the end of the data");
  // The largest Int32 fails on the length limit itself, whereas 1 << 20 passes that limit and
  // fails for lack of data.
  fails(WithStringSlot(StreamBuilder().ref(3).u8(0x0f).i32(3).i32(0x7fffffff).u8(0x08).bytes), {}, "exceeds the limit");
  // Null runs cost no bytes, so the element counts are what bound them.
  std::vector<uint8_t> nulls =
      WithStringSlot(StreamBuilder().ref(3).u8(0x07).i32(3).u8(0).i32(1).i32(5000).u8(0x01).u8(0x0e).i32(5000).bytes);
  // A single short record stands for 5000 nulls, so checking the length against the remaining
  // bytes cannot apply here.
  EXPECT_NO_THROW(ReadNrbf(nulls));
  // Each call lowers one limit and keeps the other defaults. The values are one below what the
  // stream needs, such as 4999 for 5000 elements.
  fails(nulls, {.maxArrayLength = 4999}, "array length 5000 exceeds the limit");
  fails(nulls, {.maxTotalArrayElements = 4999}, "elements in all");
  fails(Corpus("unicode"), {.maxStringBytes = 19999}, "string of 20000 bytes exceeds the limit");
  fails(Corpus("manycars"), {.maxRecords = 300}, "more than 300 records");
  fails(Corpus("default"), {.maxInputBytes = 2481}, "exceeds the limit");
  fails(Corpus("default"), {.maxMembers = 34}, "member count 35 exceeds the limit");
}

TEST(NrbfBinding, RejectsMembersAndObjectsOfTheWrongKind) {
  auto fails = [](const std::vector<uint8_t>& bytes, const char* message) {
    try {
      NrbfDecode<Gadget>(bytes);
      ADD_FAILURE() << "no error for " << message;
    } catch (const NrbfError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  };
  Gadget g;
  g.Parts.emplace();
  g.Parts->Add(std::make_shared<Part>(Part{1, "p"}));
  NrbfDocument doc = NrbfFromRecord(g);

  // A as a string instead of an Int32.
  NrbfDocument wrongType = NrbfFromRecord(g);
  auto* info = const_cast<NrbfClassInfo*>(wrongType.rootObject().classInfo);
  // The edit is made on a copy, and only this document's root is pointed at it, so other users of
  // the class info see no change.
  NrbfClassInfo changed = *info;
  changed.memberTypes[0] = {NrbfBinaryType::String, NrbfPrimitiveType::None, {}, {}};
  wrongType.objects[wrongType.root].classInfo = wrongType.addClass(changed);
  uint32_t five = wrongType.addString("5");
  // The value must change along with the declared type, since WriteNrbf refuses a value that does
  // not fit its member.
  wrongType.values(wrongType.root)[0] = NrbfValue::Object(five);
  fails(WriteNrbf(wrongType), "Gadget.A: expected an Int32, found a string");

  // Spares listing an object of another class.
  NrbfDocument wrongClass = NrbfFromRecord(g);
  // Slot 4 is Parts, after A, B, C and D. Its first element is replaced by the root Gadget, which
  // the binding must refuse as a Part.
  uint32_t partsList = wrongClass.values(wrongClass.root)[4].object;
  uint32_t partsArray = wrongClass.values(partsList)[0].object;
  wrongClass.values(partsArray)[0] = NrbfValue::Object(wrongClass.root);
  fails(WriteNrbf(wrongClass), "Gadget.Parts: expected an element of class Part, found an object of class Gadget");

  // A list whose size exceeds its array.
  NrbfDocument oversized = NrbfFromRecord(g);
  // One append gives the list a capacity of 4, so a size of 5 points beyond the array.
  oversized.values(oversized.values(oversized.root)[4].object)[1] = NrbfValue::Int32(5);
  fails(WriteNrbf(oversized), "list size 5 outside its capacity 4");

  // A file whose root is another class.
  fails(Corpus("promo"), "the root object is an object of class PromoDataSrialized, not Gadget");
}

TEST(NrbfBinding, KeepsSharedAndCyclicRecordsSharedBothWays) {
  using testing::Node;
  // The graph has two loops: a and b list each other, and a also lists itself. The root lists
  // both, so each is reached by several paths.
  auto a = std::make_shared<Node>(Node{1, {}});
  auto b = std::make_shared<Node>(Node{2, {}});
  a->Next.emplace();
  a->Next->Add(b);
  a->Next->Add(a);
  b->Next.emplace();
  b->Next->Add(a);
  Node root{0, {}};
  root.Next.emplace();
  root.Next->Add(a);
  root.Next->Add(b);

  Node back = NrbfDecode<Node>(NrbfEncode(root));
  std::shared_ptr<Node> a2 = (*back.Next)[0], b2 = (*back.Next)[1];
  EXPECT_EQ(a2->Value, 1);
  EXPECT_EQ(b2->Value, 2);
  // Pointer comparisons again: decoding must create each node once and close both loops on the
  // same objects.
  EXPECT_EQ((*a2->Next)[0], b2);
  EXPECT_EQ((*a2->Next)[1], a2);
  EXPECT_EQ((*b2->Next)[0], a2);
  EXPECT_THROW(NrbfToJson(NrbfFromRecord(root)), NrbfError);
  // Nodes that own each other through shared pointers would otherwise never be freed.
  for (Node* n : {a.get(), b.get(), a2.get(), b2.get()}) n->Next.reset();  // break the cycles
}

TEST(NrbfWriter, RefusesValuesThatDoNotFitTheirMembersAndRepairsBrokenText) {
  Gadget g;
  NrbfDocument doc = NrbfFromRecord(g);
  // Slot 0 is A, an Int32, so neither null nor a float fits. The writer must throw rather than
  // write a stream that contradicts its own type bytes.
  doc.values(doc.root)[0] = NrbfValue::Null();
  EXPECT_THROW(WriteNrbf(doc), NrbfError);
  doc.values(doc.root)[0] = NrbfValue::Single(1);
  EXPECT_THROW(WriteNrbf(doc), NrbfError);

  g.D = std::string("ok \xff\xfe end \xed\xa0\x80!");
  Gadget back = NrbfDecode<Gadget>(NrbfEncode(g));
  // Each stray byte, 0xff and 0xfe, becomes one replacement character, while the three-byte
  // surrogate becomes a single one.
  EXPECT_EQ(back.D, "ok \xef\xbf\xbd\xef\xbf\xbd end \xef\xbf\xbd!");
}

}  // namespace
}  // namespace wv
