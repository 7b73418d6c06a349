// Without a window the clipboard only remembers what the game put there.
#include <gtest/gtest.h>

#include "input/Clipboard.h"

namespace wv {
namespace {

TEST(Clipboard, HeadlessItKeepsTheLastText) {
  Clipboard::SetText("first");
  Clipboard::SetText("Free Download \xE2\x80\x94 now");
  EXPECT_EQ(Clipboard::GetText(), "Free Download \xE2\x80\x94 now");
  EXPECT_EQ(Clipboard::lastSetText(), "Free Download \xE2\x80\x94 now");
}

}  // namespace
}  // namespace wv
