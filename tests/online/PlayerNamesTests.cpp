// Names as the room shows them.
#include <gtest/gtest.h>

#include "online/ChatManager.h"
#include "online/PlayerNames.h"

namespace wv::test {

// Each row pairs a raw name with the text the room should show. The 40-character row tests the cut
// only while kMaxPlayerNameChars is below 40; a larger limit would expect more characters than
// went in.
TEST(PlayerNames, NamesLoseMarkupControlCharactersAndLength) {
  struct Case {
    std::string raw, shown;
  } cases[] = {
      {"Ada", "Ada"},
      {"  Ada  ", "Ada"},
      {"<color=#FF0000>Red</color> Baron", "Red Baron"},
      {"semi;colon", "semicolon"},
      {"tab\there\n", "tabhere"},
      {"Арсений", "Арсений"},
      {std::string("bad\xff\xfe utf8"), "bad utf8"},
      {std::string(40, 'x'), std::string(kMaxPlayerNameChars, 'x')},
      {"<b></b>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanPlayerName(c.raw), c.shown) << c.raw;
}

TEST(PlayerNames, InvitationTextsCarryNoSeparatorOrMarkup) {
  // Only the semicolon goes, so the space after it still separates the words.
  EXPECT_EQ(CleanInvitationText("Ann; the <b>best</b>"), "Ann the best");
}

}  // namespace wv::test
