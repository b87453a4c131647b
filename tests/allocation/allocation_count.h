// Heap allocations counted with a replaced operator new (allocation_count.cpp), in a binary of its
// own so that the replacement touches no other test.
#pragma once

#include <cstdint>

namespace voxflight::allocation {

extern bool g_counting;
extern uint64_t g_allocations;

// Allocations made by `body`.
template <typename Body>
uint64_t Allocations(Body body) {
  g_allocations = 0;
  g_counting = true;
  body();
  g_counting = false;
  return g_allocations;
}

}  // namespace voxflight::allocation
