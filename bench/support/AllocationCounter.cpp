#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace wv::bench {
std::atomic<long> g_allocs{0};
}

// (GCC takes the replaced operators for the built-in ones and warns that free
// does not match new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++wv::bench::g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
