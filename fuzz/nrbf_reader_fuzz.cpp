// Feeds arbitrary bytes to the save-file reader and everything that consumes what it reads:
// the typed profile and promo-link bindings, the load's repair of profile values, the JSON
// printer, and the writer. Any input
// must end in a document or an NrbfError; a crash, a leak or a sanitizer report is a fault,
// and so is a document read that cannot be written, or whose bytes read back differently.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ads/PromoDataFile.h"
#include "nrbf/NrbfJson.h"
#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "profile/PlayerDataFile.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wv;
  std::span<const uint8_t> bytes(data, size);
  std::optional<NrbfDocument> doc;
  try {
    doc.emplace(ReadNrbf(bytes));
  } catch (const NrbfError&) {
    return 0;
  }
  try {
    NrbfToJson(*doc);
  } catch (const NrbfError&) {
  }
  std::vector<uint8_t> written, again;
  try {
    written = WriteNrbf(*doc);
    again = WriteNrbf(ReadNrbf(written));
  } catch (const NrbfError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fault("a document read from a stream does not write and read back");
  }
  if (again != written) Fault("a written stream is written differently after reading it back");
  // A record that reads must write, and its bytes must read and write back the same.
  std::optional<PlayerDataSerializeable> profile;
  try {
    profile = ReadPlayerData(bytes);
  } catch (const NrbfError&) {
  }
  if (profile) {
    try {
      written = WritePlayerData(*profile);
      if (WritePlayerData(ReadPlayerData(written)) != written)
        Fault("a profile is written differently after reading it back");
    } catch (const NrbfError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      Fault("a profile that was read does not write and read back");
    }
    // Whatever values it holds, the load's repair brings them into range, and a second
    // repair finds nothing left to do.
    PlayerDataBounds bounds;
    bounds.avatars = 8;
    RepairPlayerData(*profile, bounds);
    if (!RepairPlayerData(*profile, bounds).empty()) Fault("a repaired profile needs repairs again");
  }
  std::optional<PromoDataSrialized> promo;
  try {
    promo = ReadPromoData(bytes);
  } catch (const NrbfError&) {
  }
  if (promo) {
    try {
      written = WritePromoData(*promo);
      if (WritePromoData(ReadPromoData(written)) != written)
        Fault("a promo-link file is written differently after reading it back");
    } catch (const NrbfError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      Fault("a promo-link file that was read does not write and read back");
    }
  }
  return 0;
}
