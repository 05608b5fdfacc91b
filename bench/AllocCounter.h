// Heap allocation counter for benchmarks: every operator new in the bench executable counts.
#pragma once

#include <atomic>

// Number of operator new calls (all forms) since the program started.
extern std::atomic<long> g_allocations;

// Allocations made since construction (read it after the measured loop).
class AllocationCount {
  public:
    AllocationCount() : start_(g_allocations.load(std::memory_order_relaxed)) {}
    long sinceStart() const { return g_allocations.load(std::memory_order_relaxed) - start_; }

  private:
    long start_;
};
