#pragma once
// Frame timing for `--stats`: how long each shown frame took and how many draw calls it made,
// summed up at exit as one JSON object.
#include <vector>

#include <nlohmann/json.hpp>

namespace fr {

class FrameStats {
  public:
    void AddFrame(double frameMilliseconds, int drawCalls);
    void SetStartup(double milliseconds) { startupMs_ = milliseconds; }
    // The value below which `fraction` (0..1) of the frame times lie (nearest rank).
    double Percentile(double fraction) const;
    double AverageFps() const;
    double AverageDrawCalls() const;
    int frames() const { return static_cast<int>(frameMs_.size()); }
    // startup_ms, fps_avg, frame_ms_p50, frame_ms_p99, draw_calls_avg, rss_mb, frames.
    nlohmann::json ToJson(double rssMb) const;
    // Peak resident memory of this process in MB (VmHWM), 0 when unknown.
    static double PeakResidentMb();

  private:
    std::vector<double> frameMs_;
    double totalMs_ = 0.0;
    double drawCallSum_ = 0.0;
    double startupMs_ = 0.0;
};

}  // namespace fr
