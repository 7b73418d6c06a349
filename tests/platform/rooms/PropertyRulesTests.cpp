// The game's property rules and the clean-up of names.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Value.h"
#include "rooms/PropertyRules.h"
#include "rooms/RoomModel.h"

namespace wv {
namespace {

// Tags and control characters go, and the rest is trimmed and then capped. When nothing is left,
// the name becomes "Player", so callers never get an empty one from these inputs.
TEST(PropertyRulesTest, NicknamesAreCappedAndFreeOfMarkup) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The plain row for the cap is 30 characters long and loses its last six. The umlaut row takes
  // two bytes a character, so a cut at 24 bytes would leave only 12 of them.
  const Case cases[] = {
      {"Ada", "Ada"},
      {"<color=#FF0000>Ada</color>", "Ada"},
      {"<b>Bold", "Bold"},
      {"a<b", "ab"},         // a '<' that opens no tag goes alone
      {"x > y", "x  y"},
      {"  padded  ", "padded"},
      {"tab\there\nnew", "tabherenew"},
      {"", "Player"},
      {"<>", "Player"},
      {"\xff\xfe", "Player"},  // not UTF-8
      {"Ünïcödé ✓", "Ünïcödé ✓"},
      {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"},
      {"ääääääääääääääääääääääääääää", "ääääääääääääääääääääääää"},  // 24 characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyRules::CleanNickName(c.in), c.out) << c.in;
}

TEST(PropertyRulesTest, TheAvatarRangeFollowsTheProfilesAvatarList) {
  std::ifstream f(std::string(WV_SOURCE_DIR) + "/content/templates/PlayerDataController.json");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string text = ss.str();
  size_t at = text.find("\"playerAwaterList\"");
  // If the template cannot be opened, text is empty and the search fails here, before a bad
  // position is used below.
  ASSERT_NE(at, std::string::npos);
  size_t open = text.find('[', at), close = text.find(']', at);
  int avatars = 0;
  for (size_t i = open; i < close; ++i)
    if (text[i] == '"') ++avatars;
  // A name has an opening and a closing quote, so half the quotes is the number of avatars. This
  // holds while no name contains an escaped quote or a ']'.
  EXPECT_EQ(avatars / 2, PropertyRules::kAvatarCount);
  EXPECT_EQ(PropertyRules::CountryCodes().size(), 2u * 250);
  EXPECT_TRUE(PropertyRules::IsKnownCountryCode("EW"));
  EXPECT_FALSE(PropertyRules::IsKnownCountryCode("ew"));
  EXPECT_FALSE(PropertyRules::IsKnownCountryCode("XX"));
}

TEST(PropertyRulesTest, RoomModelSeatsMastersAndObjects) {
  wire::CreateRoom o;
  o.name = "R";
  o.maxPlayers = 3;
  RoomModel room(o, 16);
  EXPECT_EQ(room.AddMember("a", "ua"), 1);
  EXPECT_EQ(room.AddMember("b", "ub"), 2);
  EXPECT_EQ(room.AddMember("c", "uc"), 3);
  EXPECT_EQ(room.CanAdmit("ud"), ErrorCode::RoomFull);
  // Seats: a leaver's number goes to the next to join.
  room.RemoveMember(2);
  // Actor numbers are not reused: the fourth to join is 4 although 2 has left. Only the zero-based
  // playerNumber, here b's old 1, is handed on.
  EXPECT_EQ(room.AddMember("d", "ud"), 4);
  EXPECT_EQ(room.member(4)->playerNumber, 1);
  // Objects: the master's room objects stay when it leaves; its own go.
  wire::Instantiate mine;
  mine.viewId = 1 * kViewsPerActor + 1;
  mine.templateName = "Car";
  wire::Instantiate roomObj;
  roomObj.viewId = 1000;
  roomObj.templateName = "Crate";
  roomObj.roomObject = true;
  std::string d;
  ASSERT_EQ(room.AddObject(1, mine, 0, d), ErrorCode::Ok);
  ASSERT_EQ(room.AddObject(1, roomObj, 0, d), ErrorCode::Ok);
  // View 1000 is already taken at this point, yet the answer is about the master.
  EXPECT_EQ(room.AddObject(3, roomObj, 0, d), ErrorCode::NotMasterClient);
  auto removal = room.RemoveMember(1);
  EXPECT_EQ(removal.destroyedViews, (std::vector<int64_t>{mine.viewId}));
  // Actors 3 and 4 remain, and the one who joined earlier takes over.
  EXPECT_EQ(removal.newMaster, 3);
  ASSERT_EQ(room.objects().size(), 1u);
  EXPECT_EQ(room.RemoveObject(4, 1000, d), ErrorCode::NotMasterClient);
  EXPECT_EQ(room.RemoveObject(3, 1000, d), ErrorCode::Ok);
  // A scene change clears the objects.
  ASSERT_EQ(room.AddObject(3, roomObj, 0, d), ErrorCode::Ok);
  ASSERT_EQ(room.LoadScene(3, "Arena", d), ErrorCode::Ok);
  EXPECT_TRUE(room.objects().empty());
  // The same bad scene name gives two answers: the right to load is checked before the name.
  EXPECT_EQ(room.LoadScene(4, "../etc", d), ErrorCode::NotMasterClient);
  EXPECT_EQ(room.LoadScene(3, "../etc", d), ErrorCode::InvalidRequest);
}

}  // namespace
}  // namespace wv
