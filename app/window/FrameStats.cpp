#include "app/window/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace fr {

void FrameStats::AddFrame(double frameMilliseconds, int drawCalls) {
    frameMs_.push_back(frameMilliseconds);
    totalMs_ += frameMilliseconds;
    drawCallSum_ += drawCalls;
}

double FrameStats::Percentile(double fraction) const {
    if (frameMs_.empty()) return 0.0;
    std::vector<double> sorted = frameMs_;
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size()));
    const size_t index = static_cast<size_t>(std::max(1.0, rank)) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

double FrameStats::AverageFps() const {
    return totalMs_ > 0.0 ? static_cast<double>(frameMs_.size()) * 1000.0 / totalMs_ : 0.0;
}

double FrameStats::AverageDrawCalls() const {
    return frameMs_.empty() ? 0.0 : drawCallSum_ / static_cast<double>(frameMs_.size());
}

nlohmann::json FrameStats::ToJson(double rssMb) const {
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    return nlohmann::json{{"startup_ms", round2(startupMs_)},
                          {"fps_avg", round2(AverageFps())},
                          {"frame_ms_p50", round2(Percentile(0.50))},
                          {"frame_ms_p99", round2(Percentile(0.99))},
                          {"draw_calls_avg", round2(AverageDrawCalls())},
                          {"rss_mb", round2(rssMb)},
                          {"frames", frames()}};
}

double FrameStats::PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream fields(line.substr(6));
        double kb = 0.0;
        fields >> kb;
        return kb / 1024.0;
    }
    return 0.0;
}

}  // namespace fr
