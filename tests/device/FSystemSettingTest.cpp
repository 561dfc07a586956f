// Choosing the graphics level from the device's scores, memory and names, and what the level
// changes in the render environment.
#include "game/device/FSystemSetting.hpp"

#include <gtest/gtest.h>

namespace fr {
namespace {

TEST(FSystemSettingLevel, RulesInOrder) {
    struct Case {
        const char* gpu;
        const char* model;
        int cpu, gpu_, rom, rank;
        EGraphicLevel level;
    } cases[] = {
        // Weak GPUs by name, whatever the scores; the names match case-sensitively.
        {"Immersion.16", "Phone", 20000, 20000, 4096, 40000, EGraphicLevel::LOW},
        {"Imagination PowerVR SGX531", "Phone", 20000, 20000, 4096, 40000, EGraphicLevel::LOW},
        {"PowerVR SGX 531", "Phone", 20000, 20000, 4096, 40000, EGraphicLevel::LOW},
        {"PowerVR SGX 540", "Phone", 20000, 20000, 4096, 40000, EGraphicLevel::LOW},
        {"immersion.16", "Phone", 20000, 20000, 4096, 40000, EGraphicLevel::HIGH},
        // Xiaomi phones: three models are middle, every other one low.
        {"Adreno (TM) 640", "Xiaomi MI 8", 20000, 20000, 4096, 40000, EGraphicLevel::LOW},
        {"Adreno (TM) 640", "Xiaomi MI 5", 20000, 20000, 4096, 40000, EGraphicLevel::MIDDLE},
        {"Adreno (TM) 640", "Xiaomi MI 3", 100, 100, 512, 200, EGraphicLevel::MIDDLE},
        // Any weak part makes the device low.
        {"Adreno", "Phone", 2999, 20000, 4096, 40000, EGraphicLevel::LOW},
        {"Adreno", "Phone", 20000, 1999, 4096, 40000, EGraphicLevel::LOW},
        {"Adreno", "Phone", 20000, 20000, 1023, 40000, EGraphicLevel::LOW},
        // Strong on every part: by the total.
        {"Adreno", "Phone", 5000, 4000, 1500, 7500, EGraphicLevel::LOW},
        {"Adreno", "Phone", 5000, 4000, 1500, 7501, EGraphicLevel::MIDDLE},
        {"Adreno", "Phone", 5000, 4000, 1500, 15000, EGraphicLevel::MIDDLE},
        {"Adreno", "Phone", 5000, 4000, 1500, 15001, EGraphicLevel::HIGH},
        // Neither weak nor strong everywhere.
        {"Adreno", "Phone", 4999, 20000, 4096, 40000, EGraphicLevel::MIDDLE},
        {"Adreno", "Phone", 20000, 20000, 1499, 40000, EGraphicLevel::MIDDLE},
    };
    for (const Case& c : cases) {
        const LevelInputs in{c.gpu, c.model, c.cpu, c.gpu_, c.rom, c.rank};
        EXPECT_EQ(FSystemSetting::LevelFor(in), c.level)
            << c.gpu << " / " << c.model << " cpu " << c.cpu << " gpu " << c.gpu_ << " rom " << c.rom
            << " rank " << c.rank;
    }
}

DeviceFacts Phone(const char* gpu, int processors, const char* maxFreq, int memoryMB) {
    DeviceFacts facts;
    facts.graphicsDeviceName = gpu;
    facts.processorCount = processors;
    facts.maxCpuFreq = maxFreq;
    facts.systemMemoryMB = memoryMB;
    facts.deviceModel = "Phone";
    facts.screen = {1920, 1080};
    return facts;
}

TEST(FSystemSettingInit, LevelSetsQualityAndRenderScale) {
    struct Case {
        DeviceFacts facts;
        EGraphicLevel level;
        float scale;
        ScreenResolution resolution;
    } cases[] = {
        // cpu 9548 + gpu 94545: high
        {Phone("Mali-G76 MP10", 8, "2000000", 6144), EGraphicLevel::HIGH, 1.0f, {1920, 1080}},
        // cpu 3818: neither weak nor strong
        {Phone("Adreno (TM) 640", 8, "800000", 4096), EGraphicLevel::MIDDLE, 0.6f, {1152, 648}},
        // a headless desktop: unknown GPU
        {Phone("", 8, "3500000", 16000), EGraphicLevel::LOW, 0.6f, {1152, 648}},
    };
    for (Case& c : cases) {
        Log log;
        RenderEnvironment env;
        const std::string gpu = c.facts.graphicsDeviceName;
        FSystemSetting setting(c.facts, env, log);
        EXPECT_EQ(setting.GetGraphicLevel(), EGraphicLevel::INVALID);
        setting.Init();
        EXPECT_TRUE(setting.isInited);
        EXPECT_EQ(setting.GetGraphicLevel(), c.level) << gpu;
        EXPECT_EQ(setting.CalcGraphicLevel, c.level) << gpu;
        EXPECT_EQ(env.qualityLevel, static_cast<int>(c.level)) << gpu;
        EXPECT_FLOAT_EQ(env.renderScale, c.scale) << gpu;
        EXPECT_EQ(setting.defaultRes, (ScreenResolution{1920, 1080}));
        EXPECT_EQ(setting.CurrentResolution(), c.resolution) << gpu;
    }
}

TEST(FSystemSettingInit, RatedOnceAndResolutionSwitchToggles) {
    Log log;
    RenderEnvironment env;
    FSystemSetting setting(Phone("", 4, "2000000", 8000), env, log);
    setting.Init();
    ASSERT_EQ(setting.GetGraphicLevel(), EGraphicLevel::LOW);
    ASSERT_TRUE(setting.isResolutionChanged);

    // A second Init and a second rating leave the reduced size on.
    setting.Init();
    setting.CalculateRankLevel();
    EXPECT_TRUE(setting.isResolutionChanged);
    EXPECT_FLOAT_EQ(env.renderScale, 0.6f);

    setting.SwitchResolution();
    EXPECT_FALSE(setting.isResolutionChanged);
    EXPECT_FLOAT_EQ(env.renderScale, 1.0f);
    EXPECT_EQ(setting.CurrentResolution(), (ScreenResolution{1920, 1080}));
    setting.SwitchResolution();
    EXPECT_EQ(setting.CurrentResolution(), (ScreenResolution{1152, 648}));

    // A level forced by hand replaces the rating, with its quality and scale.
    setting.Force(EGraphicLevel::HIGH);
    EXPECT_EQ(setting.GetGraphicLevel(), EGraphicLevel::HIGH);
    EXPECT_EQ(env.qualityLevel, 2);
    EXPECT_FLOAT_EQ(env.renderScale, 1.0f);
    setting.Force(EGraphicLevel::MIDDLE);
    EXPECT_FLOAT_EQ(env.renderScale, 0.6f);
}

}  // namespace
}  // namespace fr
