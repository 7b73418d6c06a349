// The plain objects of the dispatch benchmark, out of sight of its loop.
#include <benchmark/benchmark.h>

#include <memory>

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
};

namespace {
struct Plain : PlainBase {
  void Update() override { benchmark::ClobberMemory(); }
  void FixedUpdate() override { benchmark::ClobberMemory(); }
};
}  // namespace

std::unique_ptr<PlainBase> MakePlain() { return std::make_unique<Plain>(); }
