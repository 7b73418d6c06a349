/*
 * Turns a bake's input into a 64-bit hash, and stores and reads the baked bytes under a file name
 * made from it. NavGeometryHash comes first: its result goes into NavCachePath and again into the
 * header, where LoadNavCache compares it. SaveNavCache writes the same fixed layout that
 * LoadNavCache reads by byte offset, so the two must change together, along with kFormat.
 */
#include "nav/NavMeshCache.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Application.h"
#include "core/Value.h"

namespace wv::detail {

namespace {

constexpr char kMagic[8] = {'W', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;
// Offsets: magic at 0, format at 8, data length at 12, geometry hash at 16, checksum at 24, data
// from 32.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8 + 8;

// Passing the previous result as `h` chains several blocks into one hash, so both their order and
// their contents count.
uint64_t fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The cast to unsigned char matters: a byte such as 0xF0 could otherwise turn negative and fill
// all higher bits of the result with ones.
uint64_t get(const std::string& in, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// Scene names become file names: anything but letters, digits, '-' and '_' is replaced.
std::string fileStem(const std::string& name) {
  std::string s;
  for (char c : name)
    s.push_back((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ? c : '_');
  if (s.empty()) s = "_";
  return s.substr(0, 100);
}

// The width is fixed at 16 digits, so 0x2F gives 000000000000002f; SaveNavCache counts on that
// when it looks for older files.
std::string hex(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 15];
  return s;
}

}  // namespace

uint64_t NavGeometryHash(const MeshData& g, const NavBakeSettings& s) {
  uint64_t h = fnv1a(&kFormat, sizeof(kFormat));
  const float numbers[] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
  h = fnv1a(numbers, sizeof(numbers), h);
  // Without the counts, bytes could pass from the vertex block to the index block and leave the
  // hash unchanged.
  uint64_t counts[] = {g.vertices.size(), g.indices.size()};
  h = fnv1a(counts, sizeof(counts), h);
  if (!g.vertices.empty()) h = fnv1a(g.vertices.data(), g.vertices.size() * sizeof(Vector3), h);
  if (!g.indices.empty()) h = fnv1a(g.indices.data(), g.indices.size() * sizeof(uint32_t), h);
  return h;
}

std::string NavCacheFolder() { return Application::persistentDataPath() + "/navcache"; }

std::string NavCachePath(const std::string& sceneName, uint64_t hash) {
  return NavCacheFolder() + "/" + fileStem(sceneName) + "-" + hex(hash) + ".nav";
}

bool LoadNavCache(const std::string& path, uint64_t hash, std::vector<uint8_t>& data, std::string& error) {
  data.clear();
  error.clear();
  std::error_code ec;
  // A missing file leaves `error` empty, which navData takes as a plain miss and bakes without a
  // warning.
  if (!std::filesystem::exists(path, ec)) return false;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size < kHeaderSize || size > kMaxNavCacheBytes + kHeaderSize) {
    error = "its size does not fit";
    return false;
  }
  std::string bytes;
  if (!ReadTextFile(path, bytes, &error, kMaxNavCacheBytes + kHeaderSize)) return false;
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    error = "it is not a navigation cache file";
    return false;
  }
  if (get(bytes, 8, 4) != kFormat) {
    error = "it was written in another format";
    return false;
  }
  uint64_t length = get(bytes, 12, 4);
  if (get(bytes, 16, 8) != hash) {
    error = "it was baked from other geometry";
    return false;
  }
  if (length != bytes.size() - kHeaderSize) {
    error = "it is cut short or too long";
    return false;
  }
  if (fnv1a(bytes.data() + kHeaderSize, length) != get(bytes, 24, 8)) {
    error = "its contents are damaged";
    return false;
  }
  data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize), bytes.end());
  return true;
}

bool SaveNavCache(const std::string& sceneName, uint64_t hash, const std::vector<uint8_t>& data, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(NavCacheFolder(), ec);
  std::string out(kMagic, 8);
  put(out, kFormat, 4);
  put(out, data.size(), 4);
  put(out, hash, 8);
  put(out, fnv1a(data.data(), data.size()), 8);
  out.append(reinterpret_cast<const char*>(data.data()), data.size());
  std::string path = NavCachePath(sceneName, hash);
  if (!WriteFileAtomic(path, out, &error)) return false;
  // Older bakes of this scene are of no further use.
  std::string prefix = fileStem(sceneName) + "-";
  for (auto& entry : std::filesystem::directory_iterator(NavCacheFolder(), ec)) {
    std::string name = entry.path().filename().string();
    // The exact length spares other scenes' files: saving 'cave' looks for names of 25 characters,
    // while those of 'cave-2' have 27.
    if (name.size() == prefix.size() + 16 + 4 && name.rfind(prefix, 0) == 0 && name.ends_with(".nav") &&
        entry.path().string() != path)
      std::filesystem::remove(entry.path(), ec);
  }
  return true;
}

}  // namespace wv::detail
