// What keeping the profile and the save file in agreement costs around a save: the
// snapshot a purchase takes so that a failed save can be undone (taken and put back), the
// check of every loaded value, and a whole save to disk (encode, a temporary file of a
// fresh name, flush, rename) for scale. The profile is the rich one the runtime wrote
// (7 cars, 16 stars, 3 environments, 3 promoted apps).
//   build/bench/profile_save --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "profile/PlayerDataFile.h"
#include "profile/ProfileTransaction.h"
#include "profile/SaveFile.h"

namespace {

using namespace wv;

PlayerDataSerializeable Rich() {
  std::ifstream in(std::filesystem::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus/rich.bin", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return ReadPlayerData(bytes);
}

void BM_SnapshotTakenAndPutBack(benchmark::State& state) {
  PlayerDataSerializeable p = Rich();
  for (auto _ : state) {
    ProfileSnapshot before(p);
    before.Restore(p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_SnapshotTakenAndPutBack)->Unit(benchmark::kNanosecond);

void BM_CheckLoadedValues(benchmark::State& state) {
  PlayerDataSerializeable p = Rich();
  PlayerDataBounds bounds;
  bounds.avatars = 8;
  for (auto _ : state) benchmark::DoNotOptimize(RepairPlayerData(p, bounds));
}
BENCHMARK(BM_CheckLoadedValues)->Unit(benchmark::kNanosecond);

void BM_SaveToDisk(benchmark::State& state) {
  PlayerDataSerializeable p = Rich();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "wreckvale-bench-save";
  std::filesystem::create_directories(dir);
  std::string path = (dir / "GameState.Gd").string();
  for (auto _ : state) WriteSaveFile(path, WritePlayerData(p));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
