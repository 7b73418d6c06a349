/*
 * Turns a save file into JSON text, and JSON back into a save file. Dumping goes from bytes to
 * document to JSON; writing goes from JSON to document, then through the encoder of the file type
 * whose root class matches. Faults travel as NrbfError up to the two entry functions, which turn
 * them into a line on err and status 1.
 */
#include "nrbf/NrbfTool.h"

#include <fstream>

#include "nrbf/NrbfJson.h"
#include "nrbf/NrbfLimits.h"
#include "nrbf/NrbfReader.h"

namespace wv {
namespace {

constexpr size_t kMaxJsonInputBytes = 64u << 20;

std::vector<uint8_t> readFile(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw NrbfError("cannot open the file");
  std::vector<uint8_t> bytes;
  char buffer[65536];
  // The last, short chunk makes read fail yet still counts bytes, so gcount lets the loop body run
  // for it.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > limit) throw NrbfError("the file is larger than " + std::to_string(limit) + " bytes");
  }
  if (in.bad()) throw NrbfError("cannot read the file");
  return bytes;
}

int report(std::ostream& err, const std::string& path, const std::string& what) {
  std::string line = what;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  err << "wreckvale-nrbf: " << path << ": " << line << '\n';
  return 1;
}

}  // namespace

int NrbfDumpFile(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string json;
  try {
    NrbfLimits limits;
    json = NrbfToJson(ReadNrbf(readFile(path, limits.maxInputBytes), limits));
  } catch (const NrbfError& e) {
    return report(err, path, e.what());
  }
  // Output starts only after the whole conversion has succeeded, so a bad file prints nothing to
  // out.
  out << json;
  return out ? 0 : report(err, path, "cannot write the output");
}

int NrbfWriteFile(const std::string& jsonPath, const std::string& outPath, std::span<const NrbfFileType> types,
                  std::ostream& err) {
  std::vector<uint8_t> bytes;
  try {
    std::vector<uint8_t> text = readFile(jsonPath, kMaxJsonInputBytes);
    NrbfSchema schema;
    for (const auto& t : types) t.addClasses(schema);
    NrbfDocument doc = NrbfFromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), schema);
    const std::string& root = doc.rootObject().classInfo->name;
    const NrbfFileType* type = nullptr;
    for (const auto& t : types)
      if (t.rootClass == root) type = &t;
    if (!type) throw NrbfError("class " + root + " is not the root of a file this tool writes");
    bytes = type->encode(doc);
  } catch (const NrbfError& e) {
    return report(err, jsonPath, e.what());
  }
  // Opened only now that encoding has succeeded, because trunc empties an existing file.
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so a late write error shows in the test below.
  out.close();
  if (!out) return report(err, outPath, "cannot write the file");
  return 0;
}

}  // namespace wv
