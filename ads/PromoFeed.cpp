/*
 * Turns the feed's JSON text into checked app entries. ParsePromoFeed refuses the whole body for a
 * wrong outer shape, then hands each list element to ReadEntry, which reads the fields with
 * ReadText and tests the id with IsPackageId; a refused element costs only itself. The Version is
 * passed on as text, and turning it into a number is a separate step through ParseFeedVersion, so
 * a feed can parse well and still have no usable version.
 */
#include "ads/PromoFeed.h"

#include <charconv>
#include <cstdint>

#include "core/Value.h"

namespace wv {
namespace {

// A text field of an entry: a string as it is, a number or a flag as its JSON
// text, null or missing as empty; false for a list or an object.
bool ReadText(const Value& entry, const char* key, std::optional<std::string>& out, std::string& why) {
  const Value* v = entry.find(key);
  if (!v || v->isNull()) {
    // Set to an empty string and not left unset, because ReadEntry dereferences bundleId after a
    // successful read.
    out = std::string();
    return true;
  }
  if (v->isString()) {
    out = v->asString();
    return true;
  }
  if (v->isNumber() || v->isBool()) {
    out = ToJson(*v);
    return true;
  }
  why = std::string(key) + " is " + Value::KindName(v->kind()) + ", not text";
  return false;
}

bool ReadEntry(const Value& v, AppsListAndroid& app, std::string& why) {
  if (!v.isObject()) {
    why = std::string("the entry is ") + Value::KindName(v.kind()) + ", not an object";
    return false;
  }
  // Reading stops at the first bad field, so why names that one. A missing picture address is
  // accepted here as empty text.
  if (!ReadText(v, "appName", app.appName, why) || !ReadText(v, "iconUrl", app.iconUrl, why) ||
      !ReadText(v, "rectangleUrl", app.rectangleUrl, why) || !ReadText(v, "bundleId", app.bundleId, why) ||
      !ReadText(v, "punchLine", app.punchLine, why) || !ReadText(v, "rating", app.rating, why))
    return false;
  // An absent bundleId arrives as "" and is refused here. The quoted part is cut to 64 characters
  // to keep log lines short.
  if (!IsPackageId(*app.bundleId)) {
    why = "bundleId \"" + app.bundleId->substr(0, 64) + "\" is not a package id";
    return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool IsPackageId(std::string_view id) {
  if (id.empty() || id.size() > kMaxPackageIdLength) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<int32_t> ParseFeedVersion(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = !text.empty() && text.front() == '-';
  // Takes one sign at most: "+-5" leaves "-5", which the digit test refuses, and a lone "-" leaves
  // nothing.
  if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // Parsed in 64 bits because the sign is applied afterwards: "-2147483648" is valid although
  // 2147483648 alone exceeds an int32. Digits too many even for 64 bits come back as an error in
  // ec.
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool ParsePromoFeed(std::string_view body, PromoFeed& out, std::string& why) {
  if (body.size() > kMaxPromoFeedBytes) {
    why = "the feed is larger than " + std::to_string(kMaxPromoFeedBytes) + " bytes";
    return false;
  }
  JsonParseResult parsed = ParseJson(body);
  if (!parsed.ok) {
    why = "the feed is not JSON (" + parsed.error + ")";
    return false;
  }
  const Value& doc = parsed.value;
  if (!doc.isObject()) {
    why = std::string("the feed is ") + Value::KindName(doc.kind()) + ", not an object";
    return false;
  }
  const Value* list = doc.find("AppsListAndroid");
  if (!list || !list->isArray()) {
    why = list ? std::string("AppsListAndroid is ") + Value::KindName(list->kind()) + ", not a list"
               : "the feed has no AppsListAndroid list";
    return false;
  }
  PromoFeed feed;
  // A missing or null Version leaves "", which ParseFeedVersion later refuses; the entries are
  // still read.
  if (const Value* version = doc.find("Version"); version && !version->isNull())
    feed.Version = version->isString() ? version->asString() : ToJson(*version);
  for (size_t i = 0; i < list->size(); ++i) {
    AppsListAndroid app;
    std::string reason;
    // The index counts from 0 over the feed's own list, dropped entries included, so "entry 2" is
    // the third element.
    if (ReadEntry(list->asArray()[i], app, reason))
      feed.apps.push_back(std::move(app));
    else
      feed.dropped.push_back("entry " + std::to_string(i) + ": " + reason);
  }
  out = std::move(feed);
  return true;
}

}  // namespace wv
