#include "game/riders/props/ArtEnvironmentController.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "game/data/GameData.hpp"

namespace fr {

namespace {

constexpr Color Rgb(int r, int g, int b) {
    return Color::FromBytes(r, g, b);
}

const ArtEnvironmentController::Preset kStage1{Rgb(150, 230, 255), Rgb(144, 220, 255), 160, 180, 1.2f,
                                               Rgb(255, 255, 220)};
const ArtEnvironmentController::Preset kStage3{Rgb(102, 167, 243), Rgb(60, 151, 222), 50, 140, 0.8f,
                                               Rgb(80, 170, 255)};
const ArtEnvironmentController::Preset kStage4{Rgb(249, 230, 255), Rgb(255, 191, 255), 20, 331, 1.35f,
                                               Rgb(255, 255, 220)};
const ArtEnvironmentController::Preset kStage5{Rgb(255, 217, 188), Rgb(255, 211, 179), -65, 200, 0.85f,
                                               Rgb(255, 222, 220)};
const ArtEnvironmentController::Preset kOtherStage{Rgb(255, 208, 208), Rgb(255, 176, 150), 25, 200, 1.2f,
                                                   Rgb(255, 255, 220)};
const ArtEnvironmentController::Preset kShop{Rgb(249, 230, 255), Rgb(255, 191, 255), 20, 331, 1.35f,
                                             Rgb(255, 255, 220)};

}  // namespace

ArtEnvironmentController::ArtEnvironmentController(Camera* camera, RenderEnvironment* env,
                                                   const GameData& data)
    : Camera_Color(camera), environment(env), data_(data) {}

const ArtEnvironmentController::Preset& ArtEnvironmentController::StagePreset(int stage) {
    switch (stage) {
        case 1:
            return kStage1;
        case 3:
            return kStage3;
        case 4:
            return kStage4;
        case 5:
            return kStage5;
        default:
            return kOtherStage;
    }
}

const ArtEnvironmentController::Preset& ArtEnvironmentController::ShopPreset() {
    return kShop;
}

void ArtEnvironmentController::setColor() {
    Apply(StagePreset(data_.getCurrentLevelByCountLevel()));
    if (environment) environment->shadows = highEnd_ ? ShadowMode::soft : ShadowMode::none;
}

void ArtEnvironmentController::ShopColorSet() {
    Apply(ShopPreset());
}

void ArtEnvironmentController::Apply(const Preset& preset) {
    if (Camera_Color) Camera_Color->background = preset.sky;
    if (!environment) return;
    environment->fog = true;
    environment->fogColor = preset.fogColor;
    environment->fogStart = preset.fogStart;
    environment->fogEnd = preset.fogEnd;
    environment->lightIntensity = preset.lightIntensity;
    environment->lightColor = preset.lightColor;
}

}  // namespace fr
