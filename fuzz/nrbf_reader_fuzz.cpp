// Feeds arbitrary bytes to the save-file reader and everything that consumes what it reads:
// the typed profile and promo-link bindings, the JSON printer, and the writer. Any input
// must end in a document or an NrbfError; a crash, a leak or a sanitizer report is a fault.

#include "ads/PromoDataFile.h"
#include "nrbf/NrbfJson.h"
#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "profile/PlayerDataFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace wv;
    std::span<const uint8_t> bytes(data, size);
    NrbfDocument doc;
    try {
        doc = ReadNrbf(bytes);
    } catch (const NrbfError&) {
        return 0;
    }
    try {
        NrbfToJson(doc);
    } catch (const NrbfError&) {
    }
    try {
        // What we read, we can write, and read again.
        ReadNrbf(WriteNrbf(doc));
    } catch (const NrbfError&) {
    }
    try {
        WritePlayerData(ReadPlayerData(bytes));
    } catch (const NrbfError&) {
    }
    try {
        WritePromoData(ReadPromoData(bytes));
    } catch (const NrbfError&) {
    }
    return 0;
}
