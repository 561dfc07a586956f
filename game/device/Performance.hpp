#pragma once
// Rates the device once: a CPU score from cores and clock plus a GPU score looked up from the
// graphics device's name in tables of fill rate and triangle rate per GPU model.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/device/DeviceFacts.hpp"
#include "game/device/HWInfo.hpp"

namespace fr {

// One GPU model: its number, pixel fill rate and triangle rate.
struct GpuRow {
    int model;
    int fill;
    int tri;
};

class Performance {
  public:
    // Rows run from the highest model number down (the Mali table twice: G-series, then T-series).
    static constexpr std::array<GpuRow, 27> powervrInfo{{
        {9446, 10000, 30}, {8322, 10000, 30}, {8320, 9000, 30}, {8300, 9000, 30}, {8100, 9000, 30},
        {8310, 9000, 30},  {7800, 8000, 30},  {7600, 8000, 30}, {7400, 7500, 30}, {7200, 7000, 30},
        {6450, 6400, 30},  {6650, 6400, 30},  {6430, 6400, 30}, {6400, 6400, 30}, {6250, 6000, 30},
        {6230, 6000, 30},  {6200, 6000, 30},  {6110, 5000, 30}, {554, 2000, 100}, {544, 1300, 55},
        {543, 1200, 55},   {545, 500, 40},    {540, 400, 30},   {535, 200, 20},   {531, 150, 15},
        {530, 120, 12},    {520, 100, 10},
    }};
    static constexpr std::array<GpuRow, 3> nvidiaInfo{{{4, 6400, 0}, {3, 1600, 0}, {2, 1200, 0}}};
    static constexpr std::array<GpuRow, 32> adrenoInfo{{
        {685, 15000, 0}, {680, 15000, 0},  {640, 13000, 0},  {630, 13000, 0}, {616, 13000, 0},
        {615, 13000, 0}, {612, 13000, 0},  {610, 13000, 0},  {605, 13000, 0}, {540, 13000, 0},
        {530, 13000, 0}, {512, 12000, 0},  {510, 12000, 0},  {509, 10000, 0}, {508, 10000, 0},
        {506, 10000, 0}, {505, 10000, 0},  {430, 10000, 0},  {420, 10000, 0}, {418, 8000, 0},
        {405, 6000, 0},  {330, 6000, 0},   {320, 3200, 0},   {308, 1500, 80}, {305, 800, 80},
        {302, 600, 80},  {230, 2500, 125}, {225, 2400, 125}, {220, 1600, 88}, {205, 540, 57},
        {203, 600, 50},  {200, 245, 42},
    }};
    static constexpr std::array<GpuRow, 25> maliInfo{{
        {77, 18000, 0},  {76, 16000, 0},  {72, 15000, 0},  {71, 10000, 0},  {57, 10000, 0},
        {52, 10000, 0},  {51, 10000, 0},  {31, 10000, 0},  {880, 10000, 0}, {860, 10000, 0},
        {830, 10000, 0}, {820, 10000, 0}, {760, 10000, 0}, {720, 10000, 0}, {678, 8000, 0},
        {658, 8000, 0},  {628, 6000, 0},  {624, 6000, 0},  {622, 5000, 0},  {604, 5000, 0},
        {470, 1500, 50}, {450, 1100, 50}, {400, 400, 30},  {300, 300, 30},  {200, 275, 16},
    }};
    static constexpr std::array<GpuRow, 13> gcInfo{{
        {8000, 10000, 0},
        {7600, 10000, 0},
        {7400, 8000, 0},
        {7200, 7000, 0},
        {7000, 6000, 0},
        {6000, 6000, 0},
        {5000, 4000, 0},
        {4000, 2500, 200},
        {3000, 1800, 100},
        {2000, 1250, 100},
        {1000, 650, 50},
        {800, 325, 35},
        {400, 150, 15},
    }};

    Performance(const DeviceFacts& facts, HWInfo& hw, Log& log) : facts_(facts), hw_(hw), log_(log) {}

    // The total rank, computed on the first request and kept.
    int getRank();
    // A measured alternative: the rank becomes fps / 60 x 1000.
    int estimateRankWithFpsInTestScence(float fps);
    // Computes every score from the device facts; getRank() calls it once.
    int estimateRank();
    // The GPU score of a graphics device name; 0 for a name no table knows and no fill rate.
    int estimateRankForRenderer(std::string_view deviceName) const;

    // score(cores, fill, tri): extra cores count for less, (cores + 3) / (cores + 1) x 0.5 each.
    static int Score(int cores, int fill, int tri);
    // The first run of digits at or after `pos`, which moves past it; 0 when there is none.
    static int ReadNumber(std::string_view text, size_t& pos);
    // The row of a model: the exact one, else the first not above it, else the last.
    static const GpuRow& Lookup(std::span<const GpuRow> table, int model);

    int romRank = 0;
    int graphicsMemoryRank = 0;
    int cpuRank = 0;
    int randerRank = 0;
    std::string deviceModel;

  private:
    int ScorePowerVr(std::string_view name) const;
    int ScoreAdreno(std::string_view name) const;
    int ScoreNvidia(std::string_view name) const;
    int ScoreMali(std::string_view name) const;
    int ScoreVivante(std::string_view name) const;

    const DeviceFacts& facts_;
    HWInfo& hw_;
    Log& log_;
    int _devicePerformanceRank = -1;
    mutable bool unknownGpuReported_ = false;
};

}  // namespace fr
