// Load and save of the profile file, here and in the runtime's own BinaryFormatter, on the
// same values: a rich profile (7 cars, 16 stars, 3 environments, 3 promoted apps) and the
// default profile, both as the runtime wrote them. After the benchmarks, the runtime times
// the same four operations in-process (mono, the reference peer) and a table compares them.
//   build/bench/nrbf_profile [--benchmark_min_time=1]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "profile/PlayerDataFile.h"

namespace {

using namespace wv;

std::string CorpusPath(const char* name) {
  return (std::filesystem::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus" / (std::string(name) + ".bin")).string();
}

std::vector<uint8_t> Corpus(const char* name) {
  std::ifstream in(CorpusPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Load(benchmark::State& state, const char* name) {
  std::vector<uint8_t> bytes = Corpus(name);
  for (auto _ : state) benchmark::DoNotOptimize(ReadPlayerData(bytes));
}

void Save(benchmark::State& state, const char* name) {
  PlayerDataSerializeable data = ReadPlayerData(Corpus(name));
  for (auto _ : state) benchmark::DoNotOptimize(WritePlayerData(data));
}

// Five repetitions each; the table compares the best of them with the runtime's best of five.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK_CAPTURE(Load, rich, "rich")->Unit(benchmark::kNanosecond)->Repetitions(5)->ComputeStatistics("min", Least);
BENCHMARK_CAPTURE(Save, rich, "rich")->Unit(benchmark::kNanosecond)->Repetitions(5)->ComputeStatistics("min", Least);
BENCHMARK_CAPTURE(Load, default, "default")
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Least);
BENCHMARK_CAPTURE(Save, default, "default")
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Least);

// Console output as usual, and each benchmark's best time per operation kept for the table.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanos;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        std::string name = run.benchmark_name();  // "Load/rich/repeats:5_min"
        nanos[name.substr(0, name.find("/repeats"))] = run.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

// "FILE load_ns save_ns" per file from the peer.
std::map<std::string, std::pair<double, double>> RuntimeNanos() {
  std::map<std::string, std::pair<double, double>> out;
  std::string command = std::string("mono '") + WV_NRBF_PEER_EXE + "' bench 2000 '" + CorpusPath("rich") + "' '" +
                        CorpusPath("default") + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string file;
    double load = 0, save = 0;
    if (in >> file >> load >> save) out[std::filesystem::path(file).stem().string()] = {load, save};
  }
  pclose(pipe);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto runtime = RuntimeNanos();
  if (runtime.empty()) {
    std::fprintf(stderr, "nrbf_profile: the reference peer did not run (mono %s)\n", WV_NRBF_PEER_EXE);
    return 1;
  }
  std::printf("\n%-14s %12s %14s %8s\n", "operation", "ours ns/op", "runtime ns/op", "ratio");
  for (const char* name : {"rich", "default"}) {
    for (const char* op : {"Load", "Save"}) {
      auto it = reporter.nanos.find(std::string(op) + "/" + name);
      if (it == reporter.nanos.end()) continue;
      double theirs = std::string(op) == "Load" ? runtime[name].first : runtime[name].second;
      std::printf("%-14s %12.0f %14.0f %7.1fx\n", (std::string(op) + " " + name).c_str(), it->second, theirs,
                  theirs / it->second);
    }
  }
  return 0;
}
