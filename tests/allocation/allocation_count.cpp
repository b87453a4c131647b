// The replaced operator new that counts, while asked to, every heap allocation.
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace voxflight::allocation {

bool g_counting = false;
uint64_t g_allocations = 0;

}  // namespace voxflight::allocation

void* operator new(std::size_t size) {
  if (voxflight::allocation::g_counting) ++voxflight::allocation::g_allocations;
  // malloc(0) may return null, which would be taken for failure and throw, so a zero-byte request
  // asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// The memory comes from malloc, so every delete form has to return it with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
