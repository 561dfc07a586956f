#pragma once
// Frame timing for `--stats`: how long each shown frame took and how many draw calls it made,
// summed up at exit as one JSON object. Each frame may also report where its time went (the
// phases below), summed up as "<phase>_ms_p50" / "<phase>_ms_p99" beside the frame figures, and
// what it showed (the open pages, a race, ...), counted for the slowest frames in
// "slow_frames_by_content": which content the hitches come from.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fr {

// The parts of one shown frame, in the order the play loop runs them.
enum class FramePhase {
    sim,     // game ticks (input, physics, riders, pages' rules, timers, tweens)
    ui,      // the widget tree laid out into a draw list
    render,  // the scene and the widgets handed to GL
    grab,    // the finish photos' frame read-back
    swap,    // the buffer swap (on a software driver most of the drawing happens here)
    count
};

class FrameStats {
  public:
    static constexpr std::array<const char*, static_cast<size_t>(FramePhase::count)> kPhaseNames{
        "sim", "ui", "render", "grab", "swap"};

    void AddFrame(double frameMilliseconds, int drawCalls);
    // What the frame just added showed, in a few words ("GameUI,TopBar"); frames given none count
    // as "".
    void SetContent(std::string_view content);
    // Time a phase of the current frame took; phases of frames not counted are left out.
    void AddPhase(FramePhase phase, double milliseconds);
    // When the first frame (of any page, the loading page included) was shown, in ms since the
    // process started: "startup_ms".
    void SetStartup(double milliseconds) { startupMs_ = milliseconds; }
    // A moment of the start-up (ms since the process started), shown as "startup_<name>_ms": what
    // the first frame waited for.
    void SetStartupMark(const std::string& name, double milliseconds) { startupMarks_[name] = milliseconds; }
    // The value below which `fraction` (0..1) of the frame times lie (nearest rank).
    double Percentile(double fraction) const;
    double AverageFps() const;
    double AverageDrawCalls() const;
    int frames() const { return static_cast<int>(frameMs_.size()); }
    // The same for one phase's times.
    double PhasePercentile(FramePhase phase, double fraction) const;
    // startup_ms, fps_avg, frame_ms_p50, frame_ms_p99, draw_calls_avg, rss_mb, frames, and for
    // every phase reported <phase>_ms_p50, <phase>_ms_p99 and <phase>_ms_slowest (its mean over the
    // frames at or above the frame time's 99th percentile; needs a phase time for every frame) and,
    // once any content was set, slow_frames_by_content: how many of those frames showed each content.
    nlohmann::json ToJson(double rssMb) const;
    // Peak resident memory of this process in MB (VmHWM), 0 when unknown.
    static double PeakResidentMb();

  private:
    // Kept as floats: a long run holds several series of thousands of frames, and a float keeps a
    // frame time to well under a microsecond.
    std::vector<float> frameMs_;
    std::array<std::vector<float>, static_cast<size_t>(FramePhase::count)> phaseMs_;
    double totalMs_ = 0.0;
    double drawCallSum_ = 0.0;
    double startupMs_ = 0.0;
    std::map<std::string, double> startupMarks_;
    // Each frame's content as an index into the contents seen: a run shows only a few dozen.
    std::vector<std::string> contents_;
    std::vector<uint16_t> frameContent_;
};

}  // namespace fr
