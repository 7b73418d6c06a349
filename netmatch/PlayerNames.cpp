/*
 * Filters a raw name in one pass that moves by whole UTF-8 characters, so the length limit counts
 * characters, not bytes, and no character is split.
 */
#include "netmatch/PlayerNames.h"

#include "netlayer/Utf8Check.h"

namespace wv {
namespace {

// Byte length of the UTF-8 sequence starting with `lead`.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xe0) == 0xc0) return 2;
  if ((lead & 0xf0) == 0xe0) return 3;
  return 4;
}

}  // namespace

std::string CleanPlayerName(const std::string& name) {
  // Must come first: SequenceLength trusts the lead byte, and only valid text keeps i + n within
  // the name.
  if (!IsValidUtf8(name)) return {};
  std::string out;
  size_t chars = 0;
  bool inTag = false;
  for (size_t i = 0; i < name.size();) {
    auto c = static_cast<unsigned char>(name[i]);
    size_t n = SequenceLength(c);
    // The brackets themselves are not copied either: "<b>Al</b>" leaves "Al".
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (!inTag && c >= 0x20 && c != 0x7f && !(c == ' ' && out.empty())) {
      if (chars == kMaxPlayerNameChars) break;
      out.append(name, i, n);
      ++chars;
    }
    i += n;
  }
  size_t last = out.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : out.substr(0, last + 1);
}

}  // namespace wv
