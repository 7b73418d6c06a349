/*
 * Checks the JSON form of NRBF documents in both directions, and the file tool built on it.
 * Documents come from C++ records, binary corpus files or hand edits, are printed with NrbfToJson,
 * and are read back by NrbfFromJson with a schema that supplies the member types the text does not
 * carry. The library calls report faults as NrbfError, while the tool functions return 1 and write
 * one line of text. The tool test works on real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "TestRecords.h"
#include "nrbf/NrbfBinding.h"
#include "nrbf/NrbfJson.h"
#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfTool.h"

namespace wv {
namespace {

using testing::Gadget;
using testing::Part;

std::filesystem::path CorpusPath(const std::string& name) {
  return std::filesystem::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus" / (name + ".bin");
}

std::vector<uint8_t> Corpus(const std::string& name) {
  // The stream is not checked, so a missing file yields an empty vector, which ReadNrbf then
  // rejects.
  std::ifstream in(CorpusPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const char* const kCorpus[] = {"default", "emptylists", "floats",    "fresh", "lists",  "manycars", "nullempty",
                               "promo",   "promoedge",  "promonull", "rich",  "shared", "unicode"};

// The classes a document uses, as a schema for reading its JSON back.
NrbfSchema SchemaOf(const NrbfDocument& doc) {
  NrbfSchema schema;
  // A class that many objects share is added once per object, so add has to accept repeats.
  for (const auto& o : doc.objects)
    if (o.kind == NrbfObjectKind::Class) schema.add(*o.classInfo);
  return schema;
}

TEST(NrbfJson, PrintsObjectsMembersListsAndSpecialFloats) {
  Gadget g;
  g.A = -3;
  // Nine significant digits are enough to restore any float exactly, hence 0.100000001 in the
  // expected text.
  g.B = 0.1f;
  g.D = "quote \" backslash \\ newline \n tab \t bell \x07 Ж";
  // The 8 leaves no trace in the JSON: only the two items added below are printed.
  g.Parts.emplace(8);
  g.Parts->Add(std::make_shared<Part>(Part{4, std::nullopt}));
  g.Parts->Add(nullptr);
  // An empty list must print as [] and stay distinct from Spares, which is unset and prints as
  // null.
  g.Numbers.emplace();
  EXPECT_EQ(NrbfToJson(NrbfFromRecord(g)), R"({
  "$type": "Gadget",
  "A": -3,
  "B": 0.100000001,
  "C": true,
  "D": "quote \" backslash \\ newline \n tab \t bell \u0007 Ж",
  "Parts": [
    {
      "$type": "Part",
      "Size": 4,
      "Label": null
    },
    null
  ],
  "Numbers": [],
  "Spares": null
}
)");

  std::string floats = NrbfToJson(ReadNrbf(Corpus("floats")));
  // JSON has no literal for NaN or the infinities, so they are quoted. The rest are edge values:
  // negative zero keeps its sign, 1.4e-45 is the smallest subnormal float, 3.4e+38 the largest
  // finite one, and -1.17549421e-38 lies just below the normal range.
  for (const char* line : {"\"BestTime\": \"NaN\"", "\"BestAirTime\": -0.0", "\"SensivityValue\": \"Infinity\"",
                           "\"Speed\": \"-Infinity\"", "\"Control\": 1.40129846e-45", "\"N2O\": 3.40282347e+38",
                           "\"PlayerGold\": -2147483648", "\"Speed\": -1.17549421e-38"})
    EXPECT_NE(floats.find(line), std::string::npos) << line;

  // Lists print their first _size items only, nulls included.
  NrbfDocument lists = ReadNrbf(Corpus("lists"));
  std::string json = NrbfToJson(lists);
  EXPECT_NE(json.find("\"StarsList\": [\n    3,\n    2,\n    1\n  ],"), std::string::npos);
  EXPECT_NE(json.find("    null,\n    null,\n    {"), std::string::npos);
}

TEST(NrbfJson, ReadsBackWhatItPrintsForEveryRuntimeFile) {
  for (const char* name : kCorpus) {
    SCOPED_TRACE(name);
    NrbfDocument doc = ReadNrbf(Corpus(name));
    std::string json = NrbfToJson(doc);
    NrbfDocument back = NrbfFromJson(json, SchemaOf(doc));
    // Text is compared with text, since details that JSON leaves out, such as a list's spare
    // capacity, need not survive the trip.
    EXPECT_EQ(NrbfToJson(back), json);
  }
  NrbfDocument doc = ReadNrbf(Corpus("floats"));
  NrbfDocument back = NrbfFromJson(NrbfToJson(doc), SchemaOf(doc));
  // JSON carries no NaN payload: the runtime's own NaN is written.
  auto member = [&](const char* name) {
    // The index is looked up in the class of doc but used on back. That works because the schema
    // was taken from doc, so both have the same member order.
    return back.values(back.rootObject())[static_cast<size_t>(doc.rootObject().classInfo->findMember(name))];
  };
  // These are raw bits, because NaN never compares equal to itself and -0.0 equals 0.0. 0xffc00000
  // is a quiet NaN with its sign bit set.
  EXPECT_EQ(member("BestTime").bits, 0xffc00000u);
  EXPECT_EQ(member("BestAirTime").bits, 0x80000000u);
}

TEST(NrbfJson, BuildsListsAsAppendsWouldAndMissingMembersAsZero) {
  NrbfSchema schema;
  NrbfAddClasses<Gadget>(schema);
  Gadget g = NrbfToRecord<Gadget>(NrbfFromJson(
      R"({"$type": "Gadget", "A": 4, "Parts": [{"$type": "Part", "Size": 1}, null, {"$type": "Part"},
             {"$type": "Part"}, {"$type": "Part"}], "Numbers": [1, 2, 3]})",
      schema));
  EXPECT_EQ(g.A, 4);
  // Gadget's own initial values are 2, true and "x", so these checks fail if a missing member
  // keeps its initial value.
  EXPECT_EQ(g.B, 0.0f);
  EXPECT_FALSE(g.C);
  EXPECT_EQ(g.D, std::nullopt);
  ASSERT_EQ(g.Parts->size(), 5u);
  // Capacity grows from 4 to 8 at the fifth append, and the version counts one per append. Three
  // numbers therefore give capacity 4 and version 3.
  EXPECT_EQ(g.Parts->Capacity(), 8);
  EXPECT_EQ(g.Parts->Version(), 5);
  EXPECT_EQ((*g.Parts)[0]->Size, 1);
  EXPECT_EQ((*g.Parts)[1], nullptr);
  EXPECT_EQ(g.Numbers->Capacity(), 4);
  EXPECT_EQ(g.Numbers->Version(), 3);
  EXPECT_EQ(g.Spares, std::nullopt);
}

TEST(NrbfJson, RejectsJsonThatIsNotAFileOfTheSchema) {
  NrbfSchema schema;
  NrbfAddClasses<Gadget>(schema);
  // Each message is looked for as a part of the error text. Paths start at $ for the root and add
  // member names and list indexes. 2147483648 is one above the Int32 maximum, 1e39 exceeds the
  // largest float, and "nan" fails because the accepted spelling is "NaN".
  const std::pair<const char*, const char*> cases[] = {
      {"{", "invalid JSON"},
      {"[1]", "$: expected an object"},
      {R"({"A": 1})", "$: expected \"$type\""},
      {R"({"$type": "Widget"})", "unknown class Widget"},
      {R"({"$type": "Gadget", "E": 1})", "class Gadget has no member E"},
      {R"({"$type": "Gadget", "A": "1"})", "$.A: expected an integer that fits Int32"},
      {R"({"$type": "Gadget", "A": 2147483648})", "$.A: expected an integer that fits Int32"},
      {R"({"$type": "Gadget", "A": 1.5})", "$.A: expected an integer"},
      {R"({"$type": "Gadget", "B": "nan"})", "$.B: expected a number"},
      {R"({"$type": "Gadget", "B": 1e39})", "$.B: number out of range for Single"},
      {R"({"$type": "Gadget", "C": 1})", "$.C: expected true or false"},
      {R"({"$type": "Gadget", "D": 5})", "$.D: expected a string or null"},
      {R"({"$type": "Gadget", "Parts": {}})", "$.Parts: expected an array or null"},
      {R"({"$type": "Gadget", "Parts": [{"$type": "Gadget"}]})", "$.Parts[0]: expected class Part, found Gadget"},
      {R"({"$type": "Gadget", "Parts": [7]})", "$.Parts[0]: expected an object of class Part or null"},
      {R"({"$type": "Gadget", "Numbers": [null]})", "$.Numbers[0]: expected an integer"},
  };
  for (const auto& [json, message] : cases) {
    try {
      NrbfFromJson(json, schema);
      ADD_FAILURE() << "no error for " << json;
    } catch (const NrbfError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << json << " -> " << e.what();
    }
  }
}

TEST(NrbfJson, RefusesGraphsItCannotPrint) {
  // An object that holds itself.
  Gadget g;
  g.Spares.emplace();
  NrbfDocument doc = NrbfFromRecord(g);
  // Slots follow the order in which Gadget's Fields visits its members, so 6 is Spares. Slot 0 of
  // a list is its backing array and slot 1 its size.
  uint32_t spares = doc.values(doc.root)[6].object;
  uint32_t array = doc.values(spares)[0].object;
  const NrbfValue self[] = {NrbfValue::Object(spares)};
  doc.setValues(array, self);
  // Printing stops at the list's size, so with the size left at 0 the loop would never be reached.
  doc.values(spares)[1] = NrbfValue::Int32(1);
  EXPECT_THROW(NrbfToJson(doc), NrbfError);

  // Sharing that doubles at every level would print 2^40 objects.
  NrbfDocument wide = NrbfFromRecord(Gadget{});
  NrbfValue previous = NrbfValue::Null();
  // Only 40 arrays are stored, each naming the one before it twice. Nothing here is a cycle, so a
  // check for cycles alone would not stop the printing.
  for (int i = 0; i < 40; ++i) {
    const NrbfValue both[] = {previous, previous};
    previous = NrbfValue::Object(wide.addObject(
        {NrbfObjectKind::Array, nullptr, wide.addType({NrbfBinaryType::Object, NrbfPrimitiveType::None, {}, {}})},
        both));
  }
  wide.root = previous.object;
  EXPECT_THROW(NrbfToJson(wide), NrbfError);

  // A chain of references deeper than printing recurses.
  NrbfDocument deep = NrbfFromRecord(Gadget{});
  // The objects take this type by address, so it lives outside the loop and outlasts the printing.
  const NrbfMemberType objectType{NrbfBinaryType::Object, NrbfPrimitiveType::None, {}, {}};
  NrbfValue next = NrbfValue::Null();
  for (int i = 0; i < 100000; ++i) {
    const NrbfValue one[] = {next};
    next = NrbfValue::Object(deep.addObject({NrbfObjectKind::Array, nullptr, &objectType}, one));
  }
  deep.root = next.object;
  EXPECT_THROW(NrbfToJson(deep), NrbfError);
}

NrbfFileType GadgetFile() { return NrbfFileTypeOf<Gadget>(); }

TEST(NrbfTool, DumpsAndWritesFilesAndReportsBadOnesOnOneLine) {
  // The process id keeps test runs that overlap on one machine out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wv-nrbf-tool-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const NrbfFileType types[] = {GadgetFile()};

  Gadget g;
  g.A = 11;
  g.Numbers.emplace();
  g.Numbers->Add(5);
  {
    // The inner scope closes the stream, so all bytes are on disk before the tool opens the file.
    std::ofstream f(dir / "g.bin", std::ios::binary);
    std::vector<uint8_t> bytes = NrbfEncode(g);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::ostringstream out, err;
  EXPECT_EQ(NrbfDumpFile((dir / "g.bin").string(), out, err), 0);
  EXPECT_EQ(out.str(), NrbfToJson(NrbfFromRecord(g)));
  EXPECT_EQ(err.str(), "");
  { std::ofstream(dir / "g.json") << out.str(); }
  EXPECT_EQ(NrbfWriteFile((dir / "g.json").string(), (dir / "g2.bin").string(), types, err), 0);
  std::ifstream written(dir / "g2.bin", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(written), {}};
  // Equal bytes mean that the capacity and version of Numbers were rebuilt too, although the JSON
  // holds neither: one append gives the same values on both sides.
  EXPECT_EQ(bytes, NrbfEncode(g));

  auto oneLine = [](const std::string& s) {
    // The first newline must also be the last character, which rules out a second line as well as
    // a missing line end.
    return !s.empty() && s.starts_with("wreckvale-nrbf: ") && s.find('\n') == s.size() - 1;
  };
  std::vector<uint8_t> cut = Corpus("rich");
  cut.resize(cut.size() / 2);
  {
    std::ofstream f(dir / "cut.bin", std::ios::binary);
    f.write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  }
  // These are a truncated stream, a file that does not exist, and JSON text where binary is
  // expected. In each case out must stay empty, so no partial JSON gets printed.
  for (const auto& path : {dir / "cut.bin", dir / "missing.bin", dir / "g.json"}) {
    std::ostringstream o, e;
    EXPECT_EQ(NrbfDumpFile(path.string(), o, e), 1) << path;
    EXPECT_TRUE(oneLine(e.str())) << e.str();
    EXPECT_EQ(o.str(), "");
  }
  {
    std::ofstream(dir / "bad.json") << R"({"$type": "Gadget", "A": "eleven"})";
    // This one is well formed, but its root is a Part and types lists only Gadget as a file type.
    std::ofstream(dir / "other.json") << R"({"$type": "Part", "Size": 1})";
  }
  for (const char* json : {"bad.json", "other.json", "missing.json"}) {
    std::ostringstream e;
    EXPECT_EQ(NrbfWriteFile((dir / json).string(), (dir / "out.bin").string(), types, e), 1) << json;
    EXPECT_TRUE(oneLine(e.str())) << e.str();
  }
  // A failed conversion must not leave an output file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wv
