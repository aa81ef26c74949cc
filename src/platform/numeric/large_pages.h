#pragma once

#include <string>
#include <string_view>

// Work on a million points touches hundreds of megabytes: in small pages that is a hundred
// thousand page faults, costing as much as the work itself. The C library's allocator reads its
// settings only when a process starts, so a program that wants large pages starts itself once
// more with them before doing anything else.
namespace calvian::num {

// The allocator setting a program asks for, given the one it inherited (GLIBC_TUNABLES): the
// inherited items keep their order, each of its own replaces the inherited one of its name or is
// added at the end.
std::string withAllocatorSettings(std::string_view inherited, bool growInLargeSteps);

// Starts the running program again with the allocator asking for large pages, and, for a
// calculation that runs once and ends, growing its heap in large steps and keeping what is freed
// (a long-running program keeps its peak lower without); returns, and the program carries on as
// it is, when the setting is already there or the restart cannot be made. Call it first in main.
void restartWithLargePages(bool growInLargeSteps = false);

}  // namespace calvian::num
