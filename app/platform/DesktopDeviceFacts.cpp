/*
 * Collects the machine's facts afresh on each Read(), from files under root_. The helpers at the
 * top cut the text into lines and fields and answer nullopt for what is missing; the member
 * functions parse those, and the unknown ends up as 0, an empty string or "Desktop". Nothing is
 * cached between calls.
 */
#include "app/platform/DesktopDeviceFacts.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <thread>

namespace fr {
namespace {

// /proc/cpuinfo of a large machine is long; nothing we need lies beyond its first processor, but
// a cap keeps a strange file from being read forever.
constexpr int kMaxLines = 4096;
constexpr size_t kMaxLineLength = 4096;

// The result is a view into the caller's text and lives no longer than it. For " 3 kB " the first
// and last kept positions are 1 and 4, so the length is 4 - 1 + 1 = 4.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A missing or empty file gives nullopt, but a blank first line gives an empty string; callers
// have to handle both.
std::optional<std::string> FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    return std::string(Trim(line));
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "key<blanks>: value" lines, as /proc/meminfo and /proc/cpuinfo write them; stops at the first
// line `visit` answers false for.
template <typename Visit>
void ForEachField(const std::filesystem::path& file, Visit visit) {
    std::ifstream in(file);
    std::string line;
    for (int n = 0; n < kMaxLines && std::getline(in, line); ++n) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Both views point into `line`, which the next getline overwrites, so a visitor must copy
        // what it keeps. The split is at the first colon; later ones stay in the value.
        const std::string_view text(line);
        if (!visit(Trim(text.substr(0, colon)), Trim(text.substr(colon + 1)))) return;
    }
}

std::optional<std::string> Field(const std::filesystem::path& file, std::string_view key) {
    std::optional<std::string> found;
    ForEachField(file, [&](std::string_view name, std::string_view value) {
        if (name != key) return true;
        found = std::string(value);
        return false;
    });
    return found;
}

// Missing, zero and negative amounts become 0. 16309392 kB gives 15927 MB, the fraction dropped;
// the cap is applied before narrowing to int.
int ToMB(std::optional<long long> kb) {
    return kb && *kb > 0 ? static_cast<int>(std::min<long long>(*kb / 1024, INT32_MAX)) : 0;
}

}  // namespace

DeviceFacts DesktopDeviceFacts::Read(std::string graphicsDeviceName, ScreenResolution screen) const {
    DeviceFacts facts;
    const unsigned threads = std::thread::hardware_concurrency();
    // hardware_concurrency() returns 0 when it cannot tell.
    facts.processorCount = threads > 0 ? static_cast<int>(threads) : 1;
    facts.cpuCoreNum = facts.processorCount;
    facts.systemMemoryMB = ToMB(MemInfoKB("MemTotal"));
    facts.availableMemoryMB = ToMB(MemInfoKB("MemAvailable"));
    facts.graphicsDeviceName = std::move(graphicsDeviceName);
    facts.deviceModel = ProductName();
    facts.screen = screen;
    const CpuInfo cpu = ReadCpuInfo();
    facts.maxCpuFreq = ClockKHz("cpuinfo_max_freq", cpu.mhz);
    facts.curCpuFreq = ClockKHz("scaling_cur_freq", cpu.mhz);
    facts.cpuName = cpu.modelName.value_or("");
    return facts;
}

std::optional<long long> DesktopDeviceFacts::MemInfoKB(std::string_view key) const {
    const auto value = Field(root_ / "proc/meminfo", key);  // "16309392 kB"
    if (!value) return std::nullopt;
    long long kb = 0;
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), kb);
    // from_chars stops after the digits, leaving " kB" to be trimmed and compared; another unit or
    // none rejects the value.
    if (ec != std::errc() || Trim(std::string_view(end, value->data() + value->size() - end)) != "kB")
        return std::nullopt;
    return kb;
}

DesktopDeviceFacts::CpuInfo DesktopDeviceFacts::ReadCpuInfo() const {
    CpuInfo cpu;
    ForEachField(root_ / "proc/cpuinfo", [&](std::string_view name, std::string_view value) {
        if (name == "model name" && !cpu.modelName) cpu.modelName = std::string(value);
        if (name == "cpu MHz" && !cpu.mhz) cpu.mhz = std::string(value);
        // Ends the pass once both are known; if one is absent, reading goes on to the end or the
        // line cap.
        return !(cpu.modelName && cpu.mhz);
    });
    return cpu;
}

std::string DesktopDeviceFacts::ClockKHz(const char* cpufreqFile,
                                         const std::optional<std::string>& mhz) const {
    // The kernel's frequency driver reports kHz; without one, the clock in MHz that cpuinfo lists.
    const auto khz = FirstLine(root_ / "sys/devices/system/cpu/cpu0/cpufreq" / cpufreqFile);
    if (khz && AllDigits(*khz)) return *khz;
    if (!mhz) return "";
    double value = 0;
    const auto [end, ec] = std::from_chars(mhz->data(), mhz->data() + mhz->size(), value);
    // The whole text must be a number. !(value > 0) also turns away NaN, and the upper bound stops
    // infinity and keeps the rounding below in range. "3400.125" becomes "3400125".
    if (ec != std::errc() || end != mhz->data() + mhz->size() || !(value > 0) || value > 4.0e6) return "";
    return std::to_string(std::llround(value * 1000.0));
}

std::string DesktopDeviceFacts::ProductName() const {
    const auto name = FirstLine(root_ / "sys/devices/virtual/dmi/id/product_name");
    if (!name || name->empty()) return "Desktop";
    std::string printable;
    // Drops control characters. The cast keeps bytes from 0x80 up, which a signed char would hold
    // as negative, so UTF-8 names survive.
    for (char c : *name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) printable += c;
    return printable.empty() ? "Desktop" : printable;
}

}  // namespace fr
