#pragma once
// A replaced global operator new that counts heap allocations while counting is switched on, for
// programs that check or measure how much a piece of the game allocates. Link
// CountingAllocator.cpp into the program (once: it defines the global operators); everything else
// pays one relaxed atomic load per allocation while counting is off.
#include <atomic>

namespace fr::alloc {

struct Counts {
    long allocations = 0;
    long bytes = 0;
};

// Counting on or off (off at start).
void SetCounting(bool on);
bool Counting();
// What was counted since the last Reset.
Counts Counted();
void Reset();

// Counts what happens in its scope.
class CountingScope {
  public:
    CountingScope() { SetCounting(true); }
    ~CountingScope() { SetCounting(false); }
    CountingScope(const CountingScope&) = delete;
    CountingScope& operator=(const CountingScope&) = delete;
};

}  // namespace fr::alloc
