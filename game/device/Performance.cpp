/*
 * Turns device facts into a rank made of a CPU score and a GPU score. estimateRank scores the
 * processor count and clock, then estimateRankForRenderer picks a scorer by the GPU family found
 * in the lower-cased name. That scorer reads the model number and turns it into rates for Score,
 * from a table row or fixed figures. getRank keeps the sum, a negative rank meaning it is not
 * computed yet. The public score fields hold their defaults until estimateRank has run.
 */
#include "game/device/Performance.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace fr {
namespace {

// Model and core numbers longer than this are nonsense; capping them keeps the score arithmetic
// inside 64 bits.
constexpr int64_t kNumberCap = 999999999;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Where the number after `keyword` starts to be looked for.
size_t After(std::string_view name, std::string_view keyword) {
    // The keyword must occur in the name, which the callers make sure of; otherwise npos plus the
    // length would wrap round to a small position.
    return name.find(keyword) + keyword.size();
}

// The core count that may follow the model ("... mp10"): two characters are skipped first.
int ReadCores(std::string_view name, size_t pos) {
    // For "mali-g76 mp10" the model read stops before " mp10"; skipping two characters leaves
    // "p10", which yields 10. With two characters or fewer left, or no digits, one core is
    // assumed.
    if (name.size() - pos <= 2) return 1;
    pos += 2;
    const int cores = Performance::ReadNumber(name, pos);
    return cores == 0 ? 1 : cores;
}

int Saturate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

}  // namespace

int Performance::Score(int cores, int fill, int tri) {
    // truncate((cores + 3) / (cores + 1) x 0.5 x cores x (fill + tri)), in integers so that exact
    // results (one core, three cores) do not come out one short.
    const int64_t c = std::clamp<int64_t>(cores, 0, kNumberCap);
    const int64_t x = c * std::max<int64_t>(0, int64_t{fill} + tri);
    const int64_t d = 2 * (c + 1);
    // Dividing before multiplying avoids forming x * (c + 3), which could overflow. For 2 cores
    // and a rate of 100, x is 200 and d is 6: 33 * 5 + 2 * 5 / 6 = 166. One core returns fill +
    // tri unchanged.
    return Saturate(x / d * (c + 3) + x % d * (c + 3) / d);
}

int Performance::ReadNumber(std::string_view text, size_t& pos) {
    while (pos < text.size() && (text[pos] < '0' || text[pos] > '9')) ++pos;
    int64_t value = 0;
    // Digits beyond the cap are still consumed, so pos ends after the whole run.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min(kNumberCap, value * 10 + (text[pos] - '0'));
    return static_cast<int>(value);
}

const GpuRow& Performance::Lookup(std::span<const GpuRow> table, int model) {
    // The exact match needs its own pass because the rows are not strictly descending: a single
    // pass would give Mali 880 the row of 77. Only unlisted models reach the second loop, where
    // Adreno 650 takes the row of 640.
    for (const GpuRow& row : table)
        if (row.model == model) return row;
    for (const GpuRow& row : table)
        if (row.model <= model) return row;
    return table.back();
}

int Performance::getRank() {
    if (_devicePerformanceRank < 0) _devicePerformanceRank = estimateRank();
    return _devicePerformanceRank;
}

int Performance::estimateRankWithFpsInTestScence(float fps) {
    const double rank = static_cast<double>(fps) / 60.0 * 1000.0;
    // A zero, negative or NaN rate gives 0, which counts as computed, so getRank keeps it. 30 fps
    // gives 500. The separate CPU and GPU scores stay as they were.
    _devicePerformanceRank = rank > 0 ? static_cast<int>(std::min<double>(rank, INT_MAX)) : 0;
    return _devicePerformanceRank;
}

int Performance::estimateRank() {
    const int n = std::clamp(facts_.processorCount, 1, 12);
    // Eight processors at 2000000 kHz give a rate of 1953 and a score of 9548. Even the largest
    // 32-bit clock fits an int after the division.
    cpuRank = Score(n, static_cast<int>(hw_.getCpuMaxFre() / 1024), 0);
    romRank = facts_.systemMemoryMB;
    graphicsMemoryRank = facts_.graphicsMemoryMB;
    randerRank = estimateRankForRenderer(facts_.graphicsDeviceName);
    // The substitute 1000 is below the 2000 that LevelFor asks for, so the scores alone then lead
    // to the low level.
    if (randerRank == 0) randerRank = 1000;
    deviceModel = facts_.deviceModel;
    return Saturate(int64_t{cpuRank} + randerRank);
}

int Performance::estimateRankForRenderer(std::string_view deviceName) const {
    const std::string name = Lower(deviceName);
    if (Contains(name, "powervr") || Contains(name, "power vr")) return ScorePowerVr(name);
    if (Contains(name, "adreno")) return ScoreAdreno(name);
    if (Contains(name, "geforce") || Contains(name, "tegra")) return ScoreNvidia(name);
    if (Contains(name, "mali")) return ScoreMali(name);
    // Tested after the longer family names, since two letters could also turn up inside one of
    // those.
    if (Contains(name, "gc")) return ScoreVivante(name);
    if (facts_.graphicsPixelFillrate >= 0) return Score(1, facts_.graphicsPixelFillrate, 0);
    // A headless run has no graphics device at all: nothing unknown to report.
    if (deviceName.empty())
        log_.Info("no graphics device: the GPU scores 0");
    else if (!unknownGpuReported_)
        // Normal on a desktop (no table lists its GPUs): worth a line, once, not an error.
        log_.Info("Unknown GPU:" + std::string(deviceName));
    unknownGpuReported_ = true;
    return 0;
}

int Performance::ScorePowerVr(std::string_view name) const {
    size_t pos = After(name, "vr");
    // A statement of its own, because it moves pos to where ReadCores must start and the order in
    // which call arguments are evaluated is unspecified.
    const int model = ReadNumber(name, pos);
    const GpuRow& row = Lookup(powervrInfo, model);
    return Score(ReadCores(name, pos), row.fill, row.tri);
}

int Performance::ScoreAdreno(std::string_view name) const {
    size_t pos = After(name, "adreno");
    const GpuRow& row = Lookup(adrenoInfo, ReadNumber(name, pos));
    // Adreno scores count for three fifths: a 640 has 13000 and ends at 7800. Multiplying first
    // keeps the fraction out of the integer division.
    return Score(1, row.fill, row.tri) * 3 / 5;
}

int Performance::ScoreNvidia(std::string_view name) const {
    if (Contains(name, "tegra")) {
        size_t pos = After(name, "tegra");
        const GpuRow& row = Lookup(nvidiaInfo, ReadNumber(name, pos));
        return Score(1, row.fill, row.tri);
    }
    size_t pos = After(name, "geforce");
    const int model = ReadNumber(name, pos);
    if (model > 15) return Score(1, 1600, 120);
    if (model <= 12) return Score(1, 1200, 71);
    return Score(1, 0, 0);
}

int Performance::ScoreMali(std::string_view name) const {
    size_t pos = After(name, "mali");
    const int model = ReadNumber(name, pos);
    const GpuRow& row = Lookup(maliInfo, model);
    return Score(ReadCores(name, pos), row.fill, row.tri);
}

int Performance::ScoreVivante(std::string_view name) const {
    size_t pos = After(name, "gc");
    const int model = ReadNumber(name, pos);
    const GpuRow& row = Lookup(gcInfo, model);
    int fill = row.fill;
    int tri = row.tri;
    if (model == 800) {
        // The suffixes are in lower case because the name already is. A GC800 ending in "g+" goes
        // from 325 and 35 to 575 and 60, scoring 635.
        if (name.ends_with("g+")) {
            fill += 250;
            tri += 25;
        } else if (name.ends_with("lp")) {
            fill -= 10;
            tri -= 30;
        }
    } else if (model == 1000 && name.ends_with("t")) {
        fill = 2800;
        tri = 200;
    }
    return Score(1, fill, tri);
}

}  // namespace fr
