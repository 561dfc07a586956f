/*
 * Records a series of frame times, plus optional phase times and content labels, and reduces them
 * to averages, percentiles and one JSON object. A frame exists once AddFrame has run; SetContent
 * labels the newest one, so it has to follow AddFrame. Phase times go into series of their own and
 * line up with frames only by position. Percentiles are worked out on request from a copy, which
 * leaves the recorded order intact.
 */
#include "app/window/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace fr {

void FrameStats::AddFrame(double frameMilliseconds, int drawCalls) {
    frameMs_.push_back(static_cast<float>(frameMilliseconds));
    // The labels stay empty until a first content is set; from then on each new frame gets one,
    // starting at 0 for no content.
    if (!frameContent_.empty()) frameContent_.resize(frameMs_.size(), 0);
    totalMs_ += frameMilliseconds;
    drawCallSum_ += drawCalls;
}

namespace {
// The value below which `fraction` of `values` lie (nearest rank); 0 for no values.
double NearestRank(std::vector<float> sorted, double fraction) {
    if (sorted.empty()) return 0.0;
    // With 10 values, 0.5 gives rank 5 (index 4) and 0.99 gives 9.9, rounded up to rank 10 (index
    // 9). A fraction of 0 gives rank 0, which is raised to 1 so that the index can't wrap below
    // zero.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size()));
    const size_t index = static_cast<size_t>(std::max(1.0, rank)) - 1;
    // Reorders the by-value copy, just far enough to put the wanted rank in place.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}
}  // namespace

void FrameStats::SetContent(std::string_view content) {
    if (frameMs_.empty()) return;
    if (contents_.empty()) contents_.emplace_back();  // index 0: frames given no content
    auto it = std::find(contents_.begin(), contents_.end(), content);
    if (it == contents_.end()) {
        // Past the index's range further contents count as none.
        if (contents_.size() > UINT16_MAX) return;
        it = contents_.insert(contents_.end(), std::string(content));
    }
    // On the first labelled frame this also fills in 0 for all frames before it.
    frameContent_.resize(frameMs_.size(), 0);
    frameContent_.back() = static_cast<uint16_t>(it - contents_.begin());
}

void FrameStats::AddPhase(FramePhase phase, double milliseconds) {
    // `count` would index one past the last series.
    if (phase == FramePhase::count) return;
    phaseMs_[static_cast<size_t>(phase)].push_back(static_cast<float>(milliseconds));
}

double FrameStats::Percentile(double fraction) const {
    return NearestRank(frameMs_, fraction);
}

double FrameStats::PhasePercentile(FramePhase phase, double fraction) const {
    if (phase == FramePhase::count) return 0.0;
    return NearestRank(phaseMs_[static_cast<size_t>(phase)], fraction);
}

// Frames over total time, not the mean of each frame's rate: 10 ms and 30 ms give 2 * 1000 / 40 =
// 50.
double FrameStats::AverageFps() const {
    return totalMs_ > 0.0 ? static_cast<double>(frameMs_.size()) * 1000.0 / totalMs_ : 0.0;
}

double FrameStats::AverageDrawCalls() const {
    return frameMs_.empty() ? 0.0 : drawCallSum_ / static_cast<double>(frameMs_.size());
}

nlohmann::json FrameStats::ToJson(double rssMb) const {
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    nlohmann::json json{{"startup_ms", round2(startupMs_)},
                        {"fps_avg", round2(AverageFps())},
                        {"frame_ms_p50", round2(Percentile(0.50))},
                        {"frame_ms_p99", round2(Percentile(0.99))},
                        {"draw_calls_avg", round2(AverageDrawCalls())},
                        {"rss_mb", round2(rssMb)},
                        {"frames", frames()}};
    for (const auto& [name, ms] : startupMarks_) json["startup_" + name + "_ms"] = round2(ms);
    // The slowest frames (at or above the 99th percentile), phase by phase: where a hitch comes from.
    const double slow = Percentile(0.99);
    for (size_t i = 0; i < kPhaseNames.size(); ++i) {
        if (phaseMs_[i].empty()) continue;
        const auto phase = static_cast<FramePhase>(i);
        const std::string name = kPhaseNames[i];
        json[name + "_ms_p50"] = round2(PhasePercentile(phase, 0.50));
        json[name + "_ms_p99"] = round2(PhasePercentile(phase, 0.99));
        // With unequal lengths, position f would not mean the same frame in both series, so the
        // slowest-frames mean is left out.
        if (phaseMs_[i].size() != frameMs_.size()) continue;
        double sum = 0.0;
        int count = 0;
        for (size_t f = 0; f < frameMs_.size(); ++f) {
            // `slow` is itself one of the recorded times, so at least one frame passes, and ties
            // with it pass too.
            if (frameMs_[f] < slow) continue;
            sum += phaseMs_[i][f];
            ++count;
        }
        json[name + "_ms_slowest"] = round2(count ? sum / count : 0.0);
    }
    if (!frameContent_.empty()) {
        nlohmann::json byContent = nlohmann::json::object();
        for (size_t f = 0; f < frameMs_.size(); ++f) {
            if (frameMs_[f] < slow) continue;
            const std::string& content = contents_[f < frameContent_.size() ? frameContent_[f] : 0];
            byContent[content] = byContent.value(content, 0) + 1;
        }
        json["slow_frames_by_content"] = byContent;
    }
    return json;
}

double FrameStats::PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line such as "VmHWM: 20480 kB" gives 20480 / 1024 = 20 MB. Where the file or the line
        // is absent, the loop runs out and 0 is returned.
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double kb = 0.0;
        fields >> kb;
        return kb / 1024.0;
    }
    return 0.0;
}

}  // namespace fr
