// Reading the feed document: what is refused as a whole, what is dropped
// entry by entry, and how the Version text reads as a number.
#include <gtest/gtest.h>

#include "ads/PromoFeed.h"

namespace wv {
namespace {

// The whole text must be one decimal number. Space around it and a single sign are accepted; a
// second sign, an exponent, a hex prefix or a space between digits is not. Both ends of the int32
// range are valid, and one past the top gives no value instead of wrapping.
TEST(PromoFeed, TheVersionReadsAsAWholeInt32OrNotAtAll) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"7", 7},          {" 3 \n", 3},     {"+4", 4},           {"-2", -2},          {"0", 0},
      {"2147483647", 2147483647},         {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
      {"abc", std::nullopt}, {"9.5", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"+-1", std::nullopt},
      {"--1", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"4 2", std::nullopt}, {"-", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseFeedVersion(text), value) << '"' << text << '"';
}

// One bad entry does not cost the others. Numbers and booleans are taken as text, null or a
// missing field becomes "", and an object in a text field drops its entry.
TEST(PromoFeed, EntriesThatDoNotFitAreDroppedOneByOne) {
  PromoFeed feed;
  std::string why;
  ASSERT_TRUE(ParsePromoFeed(R"({"Version": 12, "AppsListAndroid": [
      {"appName": "Kept", "bundleId": "com.maker.kept", "rating": 4.5, "punchLine": null},
      "com.maker.text",
      {"appName": {"en": "Nested"}, "bundleId": "com.maker.nested"},
      {"appName": "No id"},
      {"appName": "Bad id", "bundleId": "com/maker"},
      {"appName": "Numbered", "bundleId": 42, "iconUrl": true}
    ], "AppsListiOS": "ignored"})",
                             feed, why))
      << why;
  // The version was the number 12 in the document and is kept as text; turning it into a number is
  // left to ParseFeedVersion.
  EXPECT_EQ(feed.Version, "12");
  ASSERT_EQ(feed.apps.size(), 2u);
  EXPECT_EQ(feed.apps[0].appName, "Kept");
  EXPECT_EQ(feed.apps[0].rating, "4.5");
  EXPECT_EQ(feed.apps[0].punchLine, "");
  EXPECT_EQ(feed.apps[0].iconUrl, "");
  // The number 42 becomes "42", which passes as a package id.
  EXPECT_EQ(feed.apps[1].bundleId, "42");
  EXPECT_EQ(feed.apps[1].iconUrl, "true");
  ASSERT_EQ(feed.dropped.size(), 4u);
  // Entries are counted from 0 in the feed's own order, so "entry 1" is the second element, the
  // bare string.
  EXPECT_EQ(feed.dropped[0], "entry 1: the entry is string, not an object");
  EXPECT_EQ(feed.dropped[1], "entry 2: appName is object, not text");
  // This entry has no bundleId at all; it reads as "" and fails the same check as a malformed id.
  EXPECT_EQ(feed.dropped[2], "entry 3: bundleId \"\" is not a package id");
  EXPECT_EQ(feed.dropped[3], "entry 4: bundleId \"com/maker\" is not a package id");
}

TEST(PromoFeed, ABodyWithoutTheListIsRefusedAndLeavesTheResultAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "the feed is not JSON"},
      {"{\"Version\": \"1\", ", "the feed is not JSON"},
      {"\"text\"", "the feed is string, not an object"},
      {"{\"Version\": \"1\"}", "the feed has no AppsListAndroid list"},
      {"{\"Version\": \"1\", \"AppsListAndroid\": null}", "AppsListAndroid is null, not a list"},
      {"{\"Version\": \"1\", \"AppsListAndroid\": \"[]\"}", "AppsListAndroid is string, not a list"},
  };
  for (const auto& [body, reason] : cases) {
    PromoFeed feed;
    // A marker value: a refused body must not leave a half-filled result behind.
    feed.Version = "untouched";
    std::string why;
    EXPECT_FALSE(ParsePromoFeed(body, feed, why)) << body;
    // Compares just the start of the message, so details may follow the reason.
    EXPECT_EQ(why.rfind(reason, 0), 0u) << body << ": " << why;
    EXPECT_EQ(feed.Version, "untouched");
  }
  PromoFeed big;
  std::string why;
  // One byte over the limit, taken from the constant so that the case follows it.
  EXPECT_FALSE(ParsePromoFeed(std::string(kMaxPromoFeedBytes + 1, ' '), big, why));
}

}  // namespace
}  // namespace wv
