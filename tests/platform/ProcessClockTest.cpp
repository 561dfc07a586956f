// How long the process has run: the start time read from /proc/<pid>/stat.
#include "app/platform/ProcessClock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fr {
namespace {

// Fields 3..21 of a stat line, then the start time (22) and a few more.
const char* kMiddle = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ";

TEST(ProcessClock, FindsTheStartTimeWhateverTheCommandName) {
    struct Case {
        std::string stat;
        std::optional<unsigned long long> ticks;
    } cases[] = {
        {"42 (flipride)" + std::string(kMiddle) + "123456 7 8 9", 123456ull},
        // A name with spaces and a closing parenthesis of its own.
        {"42 (a ) b) c)" + std::string(kMiddle) + "99 7 8", 99ull},
        // The start time as the last field.
        {"1 (x)" + std::string(kMiddle) + "5", 5ull},
        {"", std::nullopt},
        {"42 flipride S 1 2", std::nullopt},                         // no name in parentheses
        {"42 (flipride) S 1 2 3", std::nullopt},                     // cut short
        {"42 (x)" + std::string(kMiddle) + "12ab 7", std::nullopt},  // not a number
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessClock::StartTicks(c.stat), c.ticks) << c.stat;
}

TEST(ProcessClock, CountsUpFromTheProcessStart) {
    const double first = ProcessClock::MillisecondsSinceStart();
    ASSERT_GE(first, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double later = ProcessClock::MillisecondsSinceStart();
    EXPECT_GE(later - first, 19.0);
    EXPECT_LT(later - first, 5000.0);
}

}  // namespace
}  // namespace fr
