#pragma once
// The stage's look: the sky gradient, the linear fog tinted to the sky's horizon, the main and rim
// light, and the backdrop scenery along the track, all from the art palette of the stage's art set
// (the stage table's "mapName"; the tutorial rides the first art set). One look for the shop's
// showroom. Stage looks also switch the light's soft shadows on for high-end devices; the shop
// look leaves the shadows as they are.
#include <cstdint>
#include <string>

#include "engine/math/Color.hpp"
#include "game/world/StagePalette.hpp"

namespace fr {

struct Camera;
struct RenderEnvironment;
class GameData;

class ArtEnvironmentController {
  public:
    struct Preset {
        Color sky;  // the camera's background: the sky's horizon colour
        Color fogColor;
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
        float lightIntensity = 1.0f;
        Color lightColor;
    };

    // Either target may be null (a stand-alone race without a renderer): that half is skipped.
    ArtEnvironmentController(Camera* Camera_Color, RenderEnvironment* environment, const GameData& data);

    // The current stage's look (the ladder position after wrapping), with the shadow switch and
    // the backdrop of the stage's art set.
    void setColor();
    // The showroom look, opened with the shop or a trial page.
    void ShopColorSet();
    // The device's graphics level is high: stage looks cast soft shadows.
    void SetHighEnd(bool highEnd) { highEnd_ = highEnd; }
    bool highEnd() const { return highEnd_; }
    // Without scenery (a headless run that never draws) no backdrop is built.
    void SetSceneryEnabled(bool enabled) { sceneryEnabled_ = enabled; }

    // The art set whose look the current stage gets.
    std::string CurrentArtSet() const;
    // The look of ladder position `stage` on the shipped ladder (its art sets repeat every five
    // stages: "Highway 66", "Red Rock Canyon", "Midnight City", "Candy Valley", "Sunset Coast").
    static Preset StagePreset(int stage);
    static Preset ShopPreset();
    static Preset PresetOf(const StagePalette& palette);

    Camera* Camera_Color;
    RenderEnvironment* environment;

  private:
    void Apply(const StagePalette& palette);
    void BuildScenery(const std::string& art, const StagePalette& palette);

    const GameData& data_;
    bool highEnd_ = false;
    bool sceneryEnabled_ = true;
    // What the current backdrop was built for.
    std::string sceneryArt_;
    int sceneryStage_ = -1;
};

}  // namespace fr
