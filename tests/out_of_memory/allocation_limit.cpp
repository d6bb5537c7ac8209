#include "out_of_memory/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace chipsheet {
namespace {

// The one piece of state the replaced allocator reads; threads that the code under test starts
// (a thread pool's reader) allocate through it too.
std::atomic<std::size_t> largestAllocation{std::numeric_limits<std::size_t>::max()};

} // namespace

AllocationLimit::AllocationLimit(std::size_t largest) {
    largestAllocation.store(largest);
}

AllocationLimit::~AllocationLimit() {
    largestAllocation.store(std::numeric_limits<std::size_t>::max());
}

} // namespace chipsheet

void* operator new(std::size_t size) {
    if (size <= chipsheet::largestAllocation.load()) {
        if (void* memory = std::malloc(size == 0 ? 1 : size)) {
            return memory;
        }
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
