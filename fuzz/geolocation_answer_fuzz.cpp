// libFuzzer target for the geolocation answer and the JSON mapper under it:
// any input either reads into LocationData (with a country code) or fails
// with a reason, and what is read writes and reads back the same. A second
// struct with numbers, flags, an enumeration, lists and nesting exercises the
// rest of the mapper on the same input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/TypeRegistry.h"
#include "profile/CountriesFlags.h"
#include "profile/RosterTypes.h"
#include "web/JsonMapper.h"

namespace {

enum class Mode { Free, Level, Multi };

struct Part {
  int id = 0;
  std::string label;
};

struct Feed {
  int version = 0;
  int64_t big = 0;
  uint8_t small = 0;
  float ratio = 0;
  double exact = 0;
  bool flag = false;
  Mode mode = Mode::Free;
  std::string text;
  std::vector<int> numbers;
  std::vector<std::string> names;
  std::vector<Part> parts;
  Part main;
};

void Register() {
  wv::RegisterRosterTypes();
  auto& r = wv::TypeRegistry::Get();
  r.EnumType<Mode>("Mode", {{"Free", Mode::Free}, {"Level", Mode::Level}, {"Multi", Mode::Multi}});
  r.StructType<Part>("Part").field("id", &Part::id).field("label", &Part::label);
  r.StructType<Feed>("Feed")
      .field("version", &Feed::version)
      .field("big", &Feed::big)
      .field("small", &Feed::small)
      .field("ratio", &Feed::ratio)
      .field("exact", &Feed::exact)
      .field("flag", &Feed::flag)
      .field("mode", &Feed::mode)
      .field("text", &Feed::text)
      .field("numbers", &Feed::numbers)
      .field("names", &Feed::names)
      .field("parts", &Feed::parts)
      .field("main", &Feed::main);
}

template <class T>
void CheckRoundTrip(const T& first) {
  std::string text = wv::JsonMapper::ToJson(first);
  T back;
  std::string why;
  if (!wv::JsonMapper::FromJson(text, back, &why)) std::abort();
  if (wv::JsonMapper::ToJson(back) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (Register(), true);
  (void)registered;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  wv::LocationData where;
  std::string why;
  if (wv::CountriesFlags::ParseLocation(input, where, why)) {
    if (where.countryCode.empty()) std::abort();
    CheckRoundTrip(where);
  } else if (why.empty()) {
    std::abort();
  }

  Feed feed;
  why.clear();
  if (wv::JsonMapper::FromJson(input, feed, &why))
    CheckRoundTrip(feed);
  else if (why.empty())
    std::abort();
  return 0;
}
