#pragma once
// The heap allocations of the whole process so far: a benchmark that links
// wv_bench_allocs has the global operator new replaced by one that counts.
#include <atomic>

namespace wv::bench {

extern std::atomic<long> g_allocs;

}  // namespace wv::bench
