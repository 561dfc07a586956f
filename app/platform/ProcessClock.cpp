#include "app/platform/ProcessClock.hpp"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace fr {

std::optional<unsigned long long> ProcessClock::StartTicks(std::string_view stat) {
    const size_t close = stat.rfind(')');  // the name may hold ") " itself: the last one ends it
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    // Fields after the name start at 3 (state); the start time is field 22.
    for (int field = 3; field <= 22; ++field) {
        const size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest = rest.substr(begin);
        const size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            unsigned long long ticks = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, ticks);
            if (ec != std::errc() || ptr != rest.data() + end) return std::nullopt;
            return ticks;
        }
        rest = rest.substr(end);
    }
    return std::nullopt;
}

double ProcessClock::MillisecondsSinceStart() {
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto ticks = StartTicks(stat);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // The boot-time clock is what the start time counts from; /proc/uptime has it only to 10 ms.
    timespec now{};
    if (!ticks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    return nowMs - static_cast<double>(*ticks) * 1000.0 / static_cast<double>(ticksPerSecond);
}

}  // namespace fr
