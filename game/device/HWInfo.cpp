/*
 * Asks the bridge for CPU facts on first use and keeps them, parsing the clock texts strictly. The
 * two clocks fail differently: an unreadable maximum is logged once and replaced by a fallback
 * that is kept, while an unreadable current clock returns 0 and is asked for again on the next
 * call.
 */
#include "game/device/HWInfo.hpp"

#include <charconv>

namespace fr {

std::optional<uint32_t> HWInfo::ParseUnsigned(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // std::from_chars accepts no plus sign, so one is dropped first. A lone "+" leaves an empty
    // text, which fails to parse.
    if (text.front() == '+') text.remove_prefix(1);
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1800 MHz" stops at the blank and 4294967296 overflows, so
    // both give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const std::string& HWInfo::getCpuName() {
    if (!cpuName_) cpuName_ = bridge_.getCpuName();
    return *cpuName_;
}

int HWInfo::getCpuCoreNum() {
    // 0 doubles as "not asked yet", so a bridge that answers 0 is asked again.
    if (cpuCoreNum_ == 0) cpuCoreNum_ = bridge_.getNumCores();
    return cpuCoreNum_;
}

uint32_t HWInfo::getCpuMaxFre() {
    if (maxFre_) return *maxFre_;
    const BridgeText answer = bridge_.getMaxCpuFreq();
    std::optional<uint32_t> parsed;
    if (answer.text) {
        log_.Info("getMaxCpuFreq:" + *answer.text);
        parsed = ParseUnsigned(*answer.text);
    }
    if (parsed) {
        maxFre_ = *parsed;
    } else {
        const std::string why =
            !answer.text ? answer.error : "\"" + *answer.text + "\" is not an unsigned integer";
        log_.Error("Reading the maximum CPU clock failed: " + why + "; using " +
                   std::to_string(kFallbackMaxFre));
        maxFre_ = kFallbackMaxFre;
    }
    return *maxFre_;
}

uint32_t HWInfo::getCpuCurFre() {
    if (curFre_) return *curFre_;
    const BridgeText answer = bridge_.getCurCpuFreq();
    const auto parsed = answer.text ? ParseUnsigned(*answer.text) : std::nullopt;
    if (!parsed) {
        log_.Error("Reading the current CPU clock failed: " +
                   (answer.text ? "\"" + *answer.text + "\" is not an unsigned integer" : answer.error));
        return 0;
    }
    curFre_ = parsed;
    return *curFre_;
}

}  // namespace fr
