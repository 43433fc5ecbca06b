#pragma once
// Counts heap allocations made through the global operator new (every form), for benchmarks that
// report allocations per frame. Linking AllocCounter.cpp replaces the global operators.
#include <cstdint>

namespace bench {

// Allocations since the program started, on every thread.
std::uint64_t AllocationCount();

// Allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  std::uint64_t count() const { return AllocationCount() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace bench
