// Where a frame's time went: each phase summed up beside the frame figures, and the slowest
// frames broken down so that a hitch shows its cause.
#include <gtest/gtest.h>

#include "app/window/FrameStats.hpp"

namespace fr {
namespace {

TEST(FrameStatsPhases, ReportPercentilesAndTheSlowestFramesPhaseByPhase) {
    FrameStats stats;
    // 99 quick frames spent mostly in the swap, then one hitch spent in the game ticks.
    for (int i = 0; i < 99; ++i) {
        stats.AddFrame(4.0, 10);
        stats.AddPhase(FramePhase::sim, 0.5);
        stats.AddPhase(FramePhase::swap, 3.0);
    }
    stats.AddFrame(30.0, 10);
    stats.AddPhase(FramePhase::sim, 27.0);
    stats.AddPhase(FramePhase::swap, 3.0);
    stats.SetStartupMark("window", 90.0);

    const auto json = stats.ToJson(50.0);
    EXPECT_EQ(json["sim_ms_p50"], 0.5);
    EXPECT_EQ(json["sim_ms_p99"], 0.5);
    EXPECT_EQ(json["swap_ms_p99"], 3.0);
    // The frame time's 99th percentile is a quick frame, so the slowest frames are all the quick
    // ones at 4 ms and the hitch: the hitch's sim time shows in the mean.
    EXPECT_GT(json["sim_ms_slowest"].get<double>(), 0.5);
    EXPECT_EQ(json["swap_ms_slowest"], 3.0);
    EXPECT_EQ(json["startup_window_ms"], 90.0);
    // Phases never reported stay out.
    EXPECT_FALSE(json.contains("grab_ms_p50"));
    EXPECT_FALSE(json.contains("ui_ms_p99"));
}

TEST(FrameStatsPhases, AHitchAboveThePercentileIsWhatTheSlowestFiguresShow) {
    FrameStats stats;
    for (int i = 0; i < 200; ++i) {
        const bool hitch = i % 50 == 49;  // 4 hitches in 200 frames: above the 99th percentile
        stats.AddFrame(hitch ? 20.0 : 5.0, 1);
        stats.AddPhase(FramePhase::render, hitch ? 16.0 : 1.0);
    }
    const auto json = stats.ToJson(0.0);
    EXPECT_EQ(json["frame_ms_p99"], 20.0);
    EXPECT_EQ(json["render_ms_slowest"], 16.0);
    EXPECT_EQ(json["render_ms_p50"], 1.0);
}

TEST(FrameStatsPhases, TheSlowestFramesAreCountedByWhatTheyShowed) {
    FrameStats stats;
    stats.AddFrame(5.0, 1);  // before any content: counts as none
    for (int i = 0; i < 200; ++i) {
        const bool results = i >= 196;  // the 4 slowest frames: 3 on the results page, then 1 of none
        stats.AddFrame(results ? 20.0 : 5.0, 1);
        if (i < 199) stats.SetContent(results ? "ResultUI,TopBar" : "GameUI");
    }
    const auto json = stats.ToJson(0.0);
    ASSERT_EQ(json["frame_ms_p99"], 20.0);
    EXPECT_EQ(json["slow_frames_by_content"], (nlohmann::json{{"ResultUI,TopBar", 3}, {"", 1}}));
    // Without contents the figure stays out.
    FrameStats plain;
    plain.AddFrame(5.0, 1);
    EXPECT_FALSE(plain.ToJson(0.0).contains("slow_frames_by_content"));
    // A content set before any frame belongs to none.
    FrameStats early;
    early.SetContent("LoadingPage");
    early.AddFrame(5.0, 1);
    EXPECT_FALSE(early.ToJson(0.0).contains("slow_frames_by_content"));
}

}  // namespace
}  // namespace fr
