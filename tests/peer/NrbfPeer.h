#pragma once

// Test support for talking to the reference peer (the runtime's own BinaryFormatter, run
// with mono) and for comparing what both sides read, value by value.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nrbf/NrbfDocument.h"
#include "nrbf/NrbfNames.h"

extern char** environ;

namespace wv::testing {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a program (found on PATH) with arguments, no shell, its standard output and error
// sent to the given files when named; returns its exit status or -1.
inline int RunProgram(const std::vector<std::string>& args, const std::string& outPath = {},
                      const std::string& errPath = {}) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outPath.empty())
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!errPath.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// mono <peer> args...
inline int RunPeer(std::vector<std::string> args) {
  args.insert(args.begin(), {"mono", WV_NRBF_PEER_EXE});
  return RunProgram(args);
}

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wv-nrbf-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The peer's report format (tests/peer/Report.cs) computed from a document: one line per
// value, floats as bit patterns, strings as UTF-8 hex, lists with capacity and version.
class PeerReport {
 public:
  static std::string Of(const NrbfDocument& doc) {
    PeerReport r(doc);
    r.value("$", NrbfValue::Object(doc.root));
    return r.out_;
  }

 private:
  explicit PeerReport(const NrbfDocument& doc) : doc_(doc) {}

  const NrbfDocument& doc_;
  std::string out_;

  void line(const std::string& path, const std::string& what) { out_ += path + " " + what + "\n"; }

  static std::string hex(std::string_view s) {
    std::string h;
    char buf[3];
    for (unsigned char c : s) {
      std::snprintf(buf, sizeof buf, "%02x", c);
      h += buf;
    }
    return h;
  }

  void value(const std::string& path, const NrbfValue& v) {
    char buf[16];
    if (v.isNull()) return line(path, "null");
    if (v.is(NrbfPrimitiveType::Int32)) return line(path, "int " + std::to_string(v.asInt32()));
    if (v.is(NrbfPrimitiveType::Single)) {
      std::snprintf(buf, sizeof buf, "%08x", static_cast<uint32_t>(v.bits));
      return line(path, std::string("float ") + buf);
    }
    if (v.is(NrbfPrimitiveType::Boolean)) return line(path, v.asBoolean() ? "bool 1" : "bool 0");
    if (!v.isObject()) return line(path, "unreported primitive");
    const NrbfObject& o = doc_.at(v.object);
    if (o.kind == NrbfObjectKind::String) return line(path, "string " + hex(doc_.text(o)));
    if (o.kind != NrbfObjectKind::Class) return line(path, "unreported array");
    const NrbfClassInfo& info = *o.classInfo;
    std::span<const NrbfValue> values = doc_.values(o);
    if (IsNrbfListClassName(info.name)) {
      auto member = [&](const char* name) { return values[static_cast<size_t>(info.findMember(name))]; };
      const NrbfObject& items = doc_.at(member("_items").object);
      int32_t size = member("_size").asInt32();
      int32_t version = member("_version").asInt32();
      line(path, "list size=" + std::to_string(size) + " capacity=" + std::to_string(items.count) +
                     " version=" + std::to_string(version));
      for (int32_t i = 0; i < size; ++i)
        value(path + "[" + std::to_string(i) + "]", doc_.values(items)[static_cast<size_t>(i)]);
      return;
    }
    line(path, "class " + info.name);
    for (size_t k = 0; k < values.size(); ++k) value(path + "." + info.memberNames[k], values[k]);
  }
};

// Every case the peer writes (tests/peer/Cases.cs), written once into a temporary folder:
// NAME.bin (the runtime's bytes) and NAME.report (the values it wrote).
class PeerCases {
 public:
  PeerCases() { status_ = RunPeer({"write-cases", dir_.path().string()}); }

  bool ok() const { return status_ == 0; }
  std::filesystem::path bin(const std::string& name) const { return dir_.path() / (name + ".bin"); }
  std::string report(const std::string& name) const { return ReadText(dir_.path() / (name + ".report")); }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // Has the peer read each of files, leaving FILE.report (or FILE.error) beside each.
  static bool ReportFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> args{"report"};
    for (const auto& f : files) args.push_back(f.string());
    return RunPeer(args) == 0;
  }

  static std::string PeerReportOf(const std::filesystem::path& file) {
    std::filesystem::path error = file.string() + ".error";
    if (std::filesystem::exists(error)) return "runtime failed: " + ReadText(error);
    return ReadText(file.string() + ".report");
  }

 private:
  TempDir dir_;
  int status_ = -1;
};

}  // namespace wv::testing
