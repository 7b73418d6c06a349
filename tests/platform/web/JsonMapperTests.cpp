/*
 * Checks how JSON text is mapped onto registered C++ structs and back. The fixture describes two
 * nested structs and an enum to the type registry, and the tests then read lenient input, reject
 * bad documents and make a round trip. They depend on the structs' default values, which show
 * whether a field was filled or left alone.
 */
#include <gtest/gtest.h>

#include "core/TypeRegistry.h"
#include "web/JsonMapper.h"

namespace wv::test {
namespace {

enum class Shade { Light, Dark };

struct Inner {
  int value = 1;
  std::string label = "in";
  bool operator==(const Inner&) const = default;
};

// The defaults are mostly neither zero nor empty, so a field that was wrongly cleared differs from
// one that was left alone. The defaulted comparison covers every field, including the nested ones.
struct Sample {
  int count = 7;
  int64_t big = 0;
  std::string name = "default";
  float ratio = 0.5f;
  bool flag = false;
  Shade shade = Shade::Light;
  std::vector<int> list{1, 2};
  Inner inner;
  std::vector<Inner> inners;
  bool operator==(const Sample&) const = default;
};

class JsonMapping : public ::testing::Test {
 protected:
  // Runs before each test. The mapper finds fields by the names given here, and the enum by its
  // value names.
  void SetUp() override {
    auto& r = TypeRegistry::Get();
    r.EnumType<Shade>("Shade", {{"Light", Shade::Light}, {"Dark", Shade::Dark}});
    r.StructType<Inner>("Inner").field("value", &Inner::value).field("label", &Inner::label);
    r.StructType<Sample>("Sample")
        .field("count", &Sample::count)
        .field("big", &Sample::big)
        .field("name", &Sample::name)
        .field("ratio", &Sample::ratio)
        .field("flag", &Sample::flag)
        .field("shade", &Sample::shade)
        .field("list", &Sample::list)
        .field("inner", &Sample::inner)
        .field("inners", &Sample::inners);
  }
};

TEST_F(JsonMapping, MissingUnknownAndNullKeysLeaveDefaultsAndScalarsFillText) {
  Sample s;
  std::string err;
  ASSERT_TRUE(JsonMapper::FromJson(R"({
      "count": 3, "extra": {"deep": [1, 2]}, "ratio": null,
      "name": 37.4192, "shade": "Dark",
      "inner": {"label": 12, "unknown": true},
      "inners": [{"value": 5, "more": 1}, {}]})",
                                   s, &err))
      << err;
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.name, "37.4192");  // a number in a text field keeps its JSON text
  EXPECT_FLOAT_EQ(s.ratio, 0.5f);
  EXPECT_FALSE(s.flag);
  EXPECT_EQ(s.shade, Shade::Dark);
  // The key is missing from the document, so the default elements stay.
  EXPECT_EQ(s.list, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.inner.value, 1);
  EXPECT_EQ(s.inner.label, "12");
  ASSERT_EQ(s.inners.size(), 2u);
  // Each array element starts from Inner's own defaults: the first gets only its value from the
  // document, and the empty object stays all default.
  EXPECT_EQ(s.inners[0], (Inner{5, "in"}));
  EXPECT_EQ(s.inners[1], Inner{});
}

TEST_F(JsonMapping, BadDocumentsFailWithTheReasonAndChangeNothing) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  // The two out-of-range numbers are one above the largest int and the largest int64_t. Errors
  // within a value begin with its path, such as inners[1].label, with indexes counted from 0.
  const Case cases[] = {
      {"", "JSON syntax error"},
      {"not json at all", "JSON syntax error at line 1"},
      {R"({"count": 1)", "JSON syntax error"},
      {R"([1, 2])", "expected a JSON object"},
      {R"("text")", "expected a JSON object"},
      {R"({"count": "many"})", "count: "},
      {R"({"count": 1e40})", "count: "},
      {R"({"count": 2147483648})", "count: number out of range"},
      {R"({"big": 9223372036854775808})", "big: number out of range"},
      {R"({"flag": "yes"})", "flag: "},
      {R"({"shade": "Purple"})", "shade: "},
      {R"({"list": [1, "x"]})", "list[1]: "},
      {R"({"inner": {"value": [3]}})", "inner.value: "},
      {R"({"inners": [{}, {"label": {}}]})", "inners[1].label: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Sample s;
    // 99 is neither the default 7 nor a value in the cases, so both a reset and a partly applied
    // document would show.
    s.count = 99;
    std::string err;
    EXPECT_FALSE(JsonMapper::FromJson(c.json, s, &err));
    EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
    EXPECT_EQ(s.count, 99);
  }
  // 300 arrays opened and none closed: the text must be refused with some reason, whichever the
  // parser meets first.
  std::string deep(300, '[');
  Sample s;
  std::string err;
  EXPECT_FALSE(JsonMapper::FromJson(R"({"list": )" + deep, s, &err));
  EXPECT_FALSE(err.empty());
}

TEST_F(JsonMapping, WritingAndReadingBackGivesTheSameValues) {
  Sample s;
  s.count = -4;
  // Quotes need escaping in JSON, and the two hex bytes are one UTF-8 letter; both must survive
  // the round trip.
  s.name = "Ann \"the\" \xC3\x85land";
  // 0.1 has no exact float form, and the comparison is exact, so the text must carry enough digits
  // to give back the same float.
  s.ratio = 0.1f;
  s.flag = true;
  s.shade = Shade::Dark;
  // An empty list must be written out: if it were left out, reading back would keep the default
  // {1, 2}.
  s.list = {};
  s.inners = {{2, "b"}, {3, "c"}};
  std::string json = JsonMapper::ToJson(s);
  EXPECT_NE(json.find(R"("shade":"Dark")"), std::string::npos) << json;
  Sample back;
  std::string err;
  ASSERT_TRUE(JsonMapper::FromJson(json, back, &err)) << err;
  EXPECT_EQ(back, s);
}

}  // namespace
}  // namespace wv::test
