#pragma once
// The stage's look: sky colour behind everything, linear fog and the main light, one preset per
// stage of the ladder and one for the shop's showroom. Stage presets also switch the light's soft
// shadows on for high-end devices; the shop preset leaves the shadows as they are.
#include "engine/math/Color.hpp"

namespace fr {

struct Camera;
struct RenderEnvironment;
class GameData;

class ArtEnvironmentController {
  public:
    struct Preset {
        Color sky;
        Color fogColor;
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
        float lightIntensity = 1.0f;
        Color lightColor;
    };

    // Either target may be null (a stand-alone race without a renderer): that half is skipped.
    ArtEnvironmentController(Camera* Camera_Color, RenderEnvironment* environment, const GameData& data);

    // The current stage's preset (the ladder position after wrapping), with the shadow switch.
    void setColor();
    // The showroom preset, opened with the shop or a trial page.
    void ShopColorSet();
    // The device's graphics level is high: stage presets cast soft shadows.
    void SetHighEnd(bool highEnd) { highEnd_ = highEnd; }
    bool highEnd() const { return highEnd_; }

    // Stages 1, 3, 4 and 5 have their own look; every other number gets the last row.
    static const Preset& StagePreset(int stage);
    static const Preset& ShopPreset();

    Camera* Camera_Color;
    RenderEnvironment* environment;

  private:
    void Apply(const Preset& preset);

    const GameData& data_;
    bool highEnd_ = false;
};

}  // namespace fr
