/*
 * Decides whether a proposed property change, score add or name is acceptable, without applying
 * it. Game() holds the table of keys; the change checks look each key up with Find, test who is
 * writing and pass the value to CheckValue, stopping at the first fault with its key left in
 * `detail`. The text checks decode UTF-8 through nextCodePoint, or compare plain bytes where only
 * ASCII is allowed. Nicknames are repaired, while other names are accepted or refused as they are.
 */
#include "rooms/PropertyRules.h"

#include <cmath>

namespace wv {

namespace {

// The game's country table in order (the flags' codes; "EW" is the world).
constexpr std::string_view kCountryCodes =
    "ADAEAFAGAIALAMAOAQARASATAUAWAXAZBABBBDBEBFBGBHBIBJBLBMBNBOBQBRBSBTBVBWBYBZCACCCDCFCGCHCICKCLCMCN"
    "COCRCUCVCWCXCYCZDEDJDKDMDODZECEEEGEHERESETFIFJFKFMFOFRGAGBGDGEGFGGGHGIGLGMGNGPGQGRGSGTGUGWGYHKHM"
    "HNHRHTHUIDIEILIMINIOIQIRISITJEJMJOJPKEKGKHKIKMKNKPKRKWKYKZLALBLCLILKLRLSLTLULVLYMAMCMDMEMFMGMHMK"
    "MLMMMNMOMPMQMRMSMTMUMVMWMXMYMZNANCNENFNGNINLNONPNRNUNZOMPAPEPFPGPHPKPLPMPNPRPSPTPWPYQARERORSRURW"
    "SASBSCSDSESGSHSISJSKSLSMSNSOSRSSSTSVSXSYSZTCTDTFTGTHTJTKTLTMTNTOTRTTTVTWTZUAUGUMUSUYUZVAVCVEVGVI"
    "VNVUWFWSYEYTZAZMZWEW";

PropertyRule rule(std::string key, PropertyScope scope, PropertyKind kind, PropertyWriter writer, int64_t min = 0,
                  int64_t max = 0, size_t maxLength = 0) {
  PropertyRule r;
  r.key = std::move(key);
  r.scope = scope;
  r.kind = kind;
  r.writer = writer;
  r.min = min;
  r.max = max;
  r.maxLength = maxLength;
  return r;
}

// Decodes one UTF-8 sequence at s[i]; the code point, or -1 (and one byte
// consumed) when invalid.
int32_t nextCodePoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 0xC3 starts with 110, so two bytes, and 0xC3 0xA9 decodes to
  // (3 << 6) | 0x29 = 0xE9. A continuation byte in first place, such as 0xA9, gives 0.
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return -1;
  }
  int32_t cp = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  static const int32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // A value below the minimum for its length is an overlong form: 0xC0 0xAF gives 0x2F, under
  // 0x80, and is refused, so that a character has only one spelling. Surrogates are not valid in
  // UTF-8 either.
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}

bool isControl(int32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029; }

}  // namespace

const PropertyRules& PropertyRules::Game() {
  using S = PropertyScope;
  using K = PropertyKind;
  using W = PropertyWriter;
  // Built once, on the first call, and shared after that; the returned reference stays valid until
  // the program exits.
  static const PropertyRules rules({
      rule("IsPlayerReady", S::Player, K::Bool, W::Self),
      rule("PlayerCountry", S::Player, K::CountryCode, W::Self),
      rule("PlayerAwatar", S::Player, K::Int, W::Self, 0, kAvatarCount - 1),
      rule("PlayerLoadedLevel", S::Player, K::Bool, W::Self),
      // Kills add 100, a self-kill takes 15, the last player left gets 5000.
      rule("score", S::Player, K::Int, W::ServerAdd, -15, 5000),
      rule("gameType", S::Room, K::Int, W::Master, 1, 2),
      rule("StartTime", S::Room, K::Number, W::Master),
      rule("gameOver", S::Room, K::Bool, W::Master),
      rule("loadingPlayer", S::Room, K::Bool, W::Master),
  });
  return rules;
}

const PropertyRule* PropertyRules::Find(PropertyScope scope, std::string_view key) const {
  for (auto& r : rules_)
    if (r.scope == scope && r.key == key) return &r;
  return nullptr;
}

ErrorCode PropertyRules::CheckValue(const PropertyRule& rule, const Value& v) const {
  if (v.isNull()) return ErrorCode::Ok;  // removal
  switch (rule.kind) {
    case PropertyKind::Bool: return v.isBool() ? ErrorCode::Ok : ErrorCode::WrongType;
    case PropertyKind::Int: {
      if (!v.isNumber()) return ErrorCode::WrongType;
      double d = v.asNumber();
      // Infinity equals its own floor, so the finite test must catch it. 3.0 counts as whole, 3.5
      // does not.
      if (!std::isfinite(d) || d != std::floor(d)) return ErrorCode::WrongType;
      // For ServerAdd the range bounds one add, not the total: a score of 6000 passes although a
      // single add stops at 5000. PlayerAwatar takes 0 to 7.
      if (rule.writer != PropertyWriter::ServerAdd && (d < rule.min || d > rule.max)) return ErrorCode::WrongType;
      return ErrorCode::Ok;
    }
    case PropertyKind::Number:
      return v.isNumber() && std::isfinite(v.asNumber()) ? ErrorCode::Ok : ErrorCode::WrongType;
    case PropertyKind::String:
      if (!v.isString()) return ErrorCode::WrongType;
      return v.asString().size() <= rule.maxLength ? ErrorCode::Ok : ErrorCode::TooLarge;
    case PropertyKind::CountryCode:
      if (!v.isString()) return ErrorCode::WrongType;
      return IsKnownCountryCode(v.asString()) ? ErrorCode::Ok : ErrorCode::WrongType;
  }
  return ErrorCode::WrongType;
}

ErrorCode PropertyRules::CheckPlayerChange(const PropertyTable& change, bool writerIsTarget,
                                           std::string& detail) const {
  if (change.empty()) return ErrorCode::InvalidRequest;
  for (auto& [k, v] : change) {
    detail = k;
    // The lookup includes the scope, so a room key such as "gameType" is unknown here. The order
    // of the tests decides the answer: another player's "score" gives NotOwner, one's own gives
    // ScoreDirect.
    const PropertyRule* r = Find(PropertyScope::Player, k);
    if (!r) return ErrorCode::UnknownKey;
    if (!writerIsTarget) return ErrorCode::NotOwner;
    if (r->writer == PropertyWriter::ServerAdd) return ErrorCode::ScoreDirect;
    if (ErrorCode e = CheckValue(*r, v); e != ErrorCode::Ok) return e;
  }
  detail.clear();
  return ErrorCode::Ok;
}

ErrorCode PropertyRules::CheckRoomChange(const PropertyTable& change, bool writerIsMaster, bool atCreation,
                                         std::string& detail) const {
  // A room may be created without properties, but a later change must name at least one key.
  if (change.empty() && !atCreation) return ErrorCode::InvalidRequest;
  for (auto& [k, v] : change) {
    detail = k;
    const PropertyRule* r = Find(PropertyScope::Room, k);
    if (!r) return ErrorCode::UnknownKey;
    if (!writerIsMaster && !atCreation) return ErrorCode::NotMasterClient;
    if (ErrorCode e = CheckValue(*r, v); e != ErrorCode::Ok) return e;
  }
  detail.clear();
  return ErrorCode::Ok;
}

ErrorCode PropertyRules::CheckScoreAdd(int64_t delta, std::string& detail) const {
  const PropertyRule* r = Find(PropertyScope::Player, "score");
  detail = "score";
  if (!r) return ErrorCode::UnknownKey;
  // With the table's -15 to 5000, a delta of 100 passes while 0, -16 and 5001 are refused.
  if (delta == 0 || delta < r->min || delta > r->max) return ErrorCode::WrongType;
  detail.clear();
  return ErrorCode::Ok;
}

std::string PropertyRules::CleanNickName(std::string_view raw) {
  std::string out;
  size_t chars = 0;
  size_t i = 0;
  // The cap counts characters, not bytes, so 24 four-byte characters give 96 bytes. Dropped
  // characters and tags do not count towards it.
  while (i < raw.size() && chars < kNickNameMaxChars) {
    size_t start = i;
    int32_t cp = nextCodePoint(raw, i);
    if (cp == '<') {
      // A tag goes whole ("<color=red>"); a '<' that opens nothing goes alone.
      size_t close = raw.find('>', i);
      // "<b>Al" jumps from index 1 to 3 and keeps "Al"; "a<b" has no '>' and becomes "ab".
      if (close != std::string_view::npos) i = close + 1;
      continue;
    }
    if (cp < 0 || isControl(cp) || cp == '>') continue;
    if (out.empty() && cp == ' ') continue;  // leading blanks
    out.append(raw.substr(start, i - start));
    ++chars;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "Player" : out;
}

bool PropertyRules::IsValidRoomName(std::string_view name) {
  if (name.empty() || name.size() > kRoomNameMaxBytes) return false;
  size_t i = 0;
  while (i < name.size()) {
    int32_t cp = nextCodePoint(name, i);
    if (cp < 0 || isControl(cp)) return false;
  }
  return true;
}

bool PropertyRules::IsValidTemplateName(std::string_view name) {
  // The ".." test covers the whole name, so "a..b" is refused along with "a/../b", while "a.b"
  // passes.
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.find("..") != std::string_view::npos)
    return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == '/';
    if (!ok) return false;
  }
  return true;
}

bool PropertyRules::IsValidUserId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

bool PropertyRules::IsKnownCountryCode(std::string_view code) {
  if (code.size() != 2) return false;
  // Steps by pairs, since a plain search would also match across two codes: "DA" appears inside
  // "ADAE" but is no code. Case matters, so "ad" is refused.
  for (size_t i = 0; i + 1 < kCountryCodes.size(); i += 2)
    if (kCountryCodes[i] == code[0] && kCountryCodes[i + 1] == code[1]) return true;
  return false;
}

std::string_view PropertyRules::CountryCodes() { return kCountryCodes; }

}  // namespace wv
