#pragma once

// The logic of the save-file tool: print a file as JSON, and write such JSON back as a
// file of one of the known file types.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "nrbf/NrbfBinding.h"
#include "nrbf/NrbfSchema.h"

namespace wv {

// A file the tool can write: its root class, the classes it uses, and how a document of it
// becomes bytes (through the typed record, so the bytes are the game's own).
struct NrbfFileType {
  std::string rootClass;
  void (*addClasses)(NrbfSchema&);
  std::vector<uint8_t> (*encode)(const NrbfDocument&);
};

template <typename R>
NrbfFileType NrbfFileTypeOf() {
  return {std::string(NrbfRecord<R>::className), &NrbfAddClasses<R>,
          [](const NrbfDocument& doc) { return NrbfEncode(NrbfToRecord<R>(doc)); }};
}

// Each returns the process exit status: 0, or 1 after one line on err for a bad file.
int NrbfDumpFile(const std::string& path, std::ostream& out, std::ostream& err);
int NrbfWriteFile(const std::string& jsonPath, const std::string& outPath, std::span<const NrbfFileType> types,
                  std::ostream& err);

}  // namespace wv
