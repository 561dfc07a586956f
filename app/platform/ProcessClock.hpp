#pragma once
// How long this process has been running, for the start-up figures of `--stats`: the kernel's
// start time of the process (exec, dynamic loading and static constructors included) against the
// boot-time clock. The start time is kept in clock ticks (10 ms on most kernels) and rounded
// down, so a figure may read up to one tick high but never low.
#include <optional>
#include <string_view>

namespace fr {

class ProcessClock {
  public:
    // Milliseconds since the kernel started this process; negative when it cannot be told.
    static double MillisecondsSinceStart();
    // The start time (field 22, clock ticks since boot) of a /proc/<pid>/stat line, whose command
    // name (field 2, in parentheses) may itself hold spaces and parentheses.
    static std::optional<unsigned long long> StartTicks(std::string_view stat);
};

}  // namespace fr
