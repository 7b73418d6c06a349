/*
 * Checks the tables that turn country codes into names and flag pictures, and the random choice
 * among them. The enumeration, the type registry and the name table have to agree on the same 250
 * codes; names and flags are then looked up by code in either letter case. Flag tests register
 * their own sprite loader, so what reaches the loader can be seen without real pictures.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/TypeRegistry.h"
#include "math/Random.h"
#include "profile/CountriesFlags.h"
#include "profile/RosterTypes.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

TEST(CountriesFlags, TheTableHasEveryCodeInEnumerationOrder) {
  // The registry lookup of the enumeration below depends on this registration.
  RegisterRosterTypes();
  const auto& names = CountriesFlags::countryCodes_NamesMapping;
  ASSERT_EQ(names.size(), 250u);
  EXPECT_EQ(CountriesFlags::CodeOf(CountriesNames::AD), "AD");
  EXPECT_EQ(static_cast<int>(CountriesNames::EW), 249);
  // Valid values run from 0 to 249, so 250 is the first one outside and gives an empty code rather
  // than reading past the table.
  EXPECT_EQ(CountriesFlags::CodeOf(static_cast<CountriesNames>(250)), "");
  const EnumInfo* info = TypeRegistry::Get().FindEnum(typeid(CountriesNames));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->values.size(), 250u);
  for (int i = 0; i < kCountriesCount; ++i) {
    std::string code = CountriesFlags::CodeOf(static_cast<CountriesNames>(i));
    SCOPED_TRACE(code);
    EXPECT_EQ(info->values[i], (std::pair<std::string, int64_t>{code, i}));
    ASSERT_EQ(names.count(code), 1u);
    // Names carry a leading space, and GetNameOfCountry returns it too. Code that compares names
    // has to include it.
    EXPECT_EQ(names.at(code)[0], ' ');
  }
  // KP and KR have the same name, so a name cannot always be turned back into a single code.
  const std::pair<const char*, const char*> samples[] = {
      {"AX", " Åland Islands"}, {"CI", " Côte d'Ivoire"}, {"GB", " United Kingdom of Great Britain"},
      {"KP", " Korea"},         {"KR", " Korea"},          {"US", " United States of America"},
      {"ZW", " Zimbabwe"},      {"EW", " World"}};
  for (auto& [code, name] : samples) EXPECT_EQ(CountriesFlags::GetNameOfCountry(code), name) << code;
}

TEST(CountriesFlags, AnUnknownCodeIsNamedUnitedStatesAndLogged) {
  TestWorld world;
  EXPECT_EQ(CountriesFlags::GetNameOfCountry("XX"), "United States");
  EXPECT_EQ(CountriesFlags::GetNameOfCountry(""), "United States");
  EXPECT_TRUE(world.log().ContainsExact("CountryShortCode XX"));
  // Exact match: an empty code leaves the trailing space at the end of the logged line.
  EXPECT_TRUE(world.log().ContainsExact("CountryShortCode "));
}

// A code names a country exactly when it names a flag: the table's codes, in either letter case.
TEST(CountriesFlags, FlagsAndNamesTakeTheSameCodes) {
  TestWorld world;
  // This loader makes a sprite for whatever name it is given, so a missing flag can only mean that
  // the code was turned down before loading.
  Assets::RegisterLoader<Sprite>([](const std::string& name, std::string&) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  });
  struct Case {
    const char* code;
    const char* name;     // null: not a country
    const char* picture;  // null: no flag
  };
  const Case cases[] = {
      {"DE", " Germany", "flags/de"}, {"de", " Germany", "flags/de"}, {"dE", " Germany", "flags/de"},
      {"ew", " World", "flags/ew"},   {"ZZ", nullptr, nullptr},       {"zz", nullptr, nullptr},
      {"D1", nullptr, nullptr},       {"DEU", nullptr, nullptr},      {"d", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Unknown codes still get a name, the fallback. It has no leading space, unlike the table's
    // own entry for US.
    EXPECT_EQ(CountriesFlags::GetNameOfCountry(c.code), c.name ? c.name : "United States");
    AssetRef<Sprite> flag = CountriesFlags::LoadFlag(c.code);
    EXPECT_EQ(flag ? flag->name : "", c.picture ? c.picture : "");
    EXPECT_EQ(CountriesFlags::TableCode(c.code).empty(), c.name == nullptr);
  }
}

TEST(CountriesFlags, FlagsAreThePicturesNamedByTheCode) {
  TestWorld world;
  std::vector<std::string> asked;
  Assets::RegisterLoader<Sprite>([&](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
    // Kept for the length check below: "flags/" has 6 characters and the code 2, so each name must
    // have 8. "../secret" would give a longer one.
    asked.push_back(name);
    if (name == "flags/zz") {
      error = "no such picture";
      return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  });
  struct Case {
    AssetRef<Sprite> flag;
    const char* picture;  // null: no picture
  };
  // An empty code gets the world flag here, whereas the name lookup answers it with "United
  // States".
  const Case cases[] = {
      {CountriesFlags::LoadFlag("DE"), "flags/de"},
      {CountriesFlags::LoadFlag("de"), "flags/de"},
      {CountriesFlags::LoadFlag(""), "flags/ew"},
      {CountriesFlags::LoadFlag("EW"), "flags/ew"},
      {CountriesFlags::LoadFlag(CountriesNames::PK), "flags/pk"},
      {CountriesFlags::LoadFlag("ZZ"), nullptr},
      {CountriesFlags::LoadFlag("../secret"), nullptr},
      {CountriesFlags::LoadFlag("D/"), nullptr},
  };
  for (const auto& c : cases) {
    if (!c.picture) {
      EXPECT_FALSE(c.flag);
      continue;
    }
    ASSERT_TRUE(c.flag) << c.picture;
    EXPECT_EQ(c.flag->name, c.picture);
  }
  // Only plain two-letter codes ever reach the picture loader.
  for (auto& name : asked) EXPECT_EQ(name.size(), 8u) << name;
  Random::InitState(3);
  auto random = CountriesFlags::getRandomConuntryFlag();
  ASSERT_TRUE(random);
  // A search allowed to match only at position 0, which makes it a test for the prefix.
  EXPECT_EQ(random->name.rfind("flags/", 0), 0u);
}

TEST(CountriesFlags, RandomCountriesCoverTheWholeTable) {
  Random::InitState(11);
  std::set<std::string> seen;
  // With 250 codes, 20000 draws give each about 80 on average, so a code never seen points to a
  // range that is off by one. The fixed seed makes the result repeatable.
  for (int n = 0; n < 20000; ++n) {
    std::string code = CountriesFlags::GetRandomCountryName();
    ASSERT_EQ(CountriesFlags::countryCodes_NamesMapping.count(code), 1u) << code;
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 250u);  // "EW" and "AD" included
}

TEST(CountriesFlags, OptionIndexByText) {
  std::vector<std::string> options = {" Andorra", " Congo", " Congo", " World"};
  // The text stands at 1 and 2, and the first one counts. Matching is exact, so the same word
  // without its leading space is not found.
  EXPECT_EQ(CountriesFlags::GetIndexByName(&options, " Congo"), 1);
  EXPECT_EQ(CountriesFlags::GetIndexByName(&options, " World"), 3);
  EXPECT_EQ(CountriesFlags::GetIndexByName(&options, "Congo"), -1);
  EXPECT_EQ(CountriesFlags::GetIndexByName(&options, ""), -1);
  EXPECT_EQ(CountriesFlags::GetIndexByName(nullptr, " Congo"), -1);
}

}  // namespace
}  // namespace wv::test
