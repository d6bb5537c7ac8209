#pragma once

#include <cstddef>

// This test program replaces the global allocator, so that a test can make every request above
// a size fail as it would on a machine without the memory: a stranger's dump or a tool's output
// may ask for more than there is, and the program must answer that with a message, never end.
// The tests that need it live in a program of their own, so that no other test runs with it.

namespace chipsheet {

// While one lives, a single request for more than the given number of bytes fails.
class AllocationLimit {
  public:
    explicit AllocationLimit(std::size_t largest);
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
    ~AllocationLimit();
};

} // namespace chipsheet
