/*
 * Turns the current stage into an art palette and writes it to the camera and the render
 * environment. setColor finds the art set from the game data, applies its palette, then sets the
 * shadows and the backdrop. ShopColorSet stops after the palette, so a backdrop already built
 * stays in place. The static presets read the same shared palettes without touching either target.
 */
#include "game/riders/props/ArtEnvironmentController.hpp"

#include <memory>
#include <string_view>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "game/data/GameData.hpp"
#include "game/world/SceneryGenerator.hpp"
#include "game/world/StagePalettes.hpp"

namespace fr {

namespace {

// The order matters: index 0 belongs to ladder position 1, and both slot sums below rely on it.
constexpr std::string_view kLadderArt[] = {"Highway 66", "Red Rock Canyon", "Midnight City", "Candy Valley",
                                           "Sunset Coast"};

// The scenery of one stage's art set looks the same every time the stage is ridden.
uint64_t SceneryKey(const std::string& art, int stage) {
    uint64_t h = 1469598103934665603ull;
    // Without the cast, a char above 127 could be negative on some platforms and give another key
    // there.
    for (const char c : art) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Stage 0 leaves the name's hash unchanged; the odd factor keeps different stages of one art
    // set on different keys.
    return h ^ (static_cast<uint64_t>(stage) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

ArtEnvironmentController::ArtEnvironmentController(Camera* camera, RenderEnvironment* env,
                                                   const GameData& data)
    : Camera_Color(camera), environment(env), data_(data) {}

ArtEnvironmentController::Preset ArtEnvironmentController::PresetOf(const StagePalette& p) {
    return Preset{p.skyHorizon, p.fogColor, p.fogStart, p.fogEnd, p.lightIntensity, p.lightColor};
}

ArtEnvironmentController::Preset ArtEnvironmentController::StagePreset(int stage) {
    const int n = static_cast<int>(std::size(kLadderArt));
    // The second remainder keeps the slot in range for stages below 1: stage 6 gives 0, while
    // stage 0 gives -1, then 4.
    const int slot = ((stage - 1) % n + n) % n;
    return PresetOf(StagePalettes::Shared().Find(kLadderArt[slot]));
}

ArtEnvironmentController::Preset ArtEnvironmentController::ShopPreset() {
    return PresetOf(StagePalettes::Shared().Shop());
}

std::string ArtEnvironmentController::CurrentArtSet() const {
    if (data_.isNoviceGuide == 1) return std::string(StagePalettes::kDefaultArt);
    const StageEntity* stage = data_.GetStageById(data_.CurrentStageLevel);
    // An unknown current stage falls back to the wrapped level's entry, and a missing entry or
    // empty map name to the built-in ladder.
    if (!stage) stage = data_.GetStageById(data_.getCurrentLevelByCountLevel());
    if (stage && !stage->mapName.empty()) return stage->mapName;
    const int n = static_cast<int>(std::size(kLadderArt));
    const int slot = ((data_.getCurrentLevelByCountLevel() - 1) % n + n) % n;
    return std::string(kLadderArt[slot]);
}

void ArtEnvironmentController::setColor() {
    const std::string art = CurrentArtSet();
    const StagePalette& palette = StagePalettes::Shared().Find(art);
    Apply(palette);
    // BuildScenery uses the environment unchecked, so this return has to come first.
    if (!environment) return;
    environment->shadows = highEnd_ ? ShadowMode::soft : ShadowMode::none;
    BuildScenery(art, palette);
}

void ArtEnvironmentController::ShopColorSet() {
    Apply(StagePalettes::Shared().Shop());
}

void ArtEnvironmentController::Apply(const StagePalette& p) {
    if (Camera_Color) Camera_Color->background = p.skyHorizon;
    if (!environment) return;
    RenderEnvironment& env = *environment;
    env.fog = true;
    env.fogColor = p.fogColor;
    env.fogStart = p.fogStart;
    env.fogEnd = p.fogEnd;
    env.lightIntensity = p.lightIntensity;
    env.lightColor = p.lightColor;
    env.lightDirection = p.lightDirection;
    env.ambientColor = p.ambient;
    env.rimColor = p.rimColor;
    env.rimStrength = p.rimStrength;
    env.skyGradient = true;
    env.skyTop = p.skyTop;
    env.skyHorizon = p.skyHorizon;
    env.sunColor = p.sunColor;
    env.sunGlow = p.sunGlow;
}

void ArtEnvironmentController::BuildScenery(const std::string& art, const StagePalette& palette) {
    if (!sceneryEnabled_) {
        environment->backdrop.reset();
        return;
    }
    const int stage = data_.isNoviceGuide == 1 ? 0 : data_.CurrentStageLevel;
    // Calling setColor again for the same stage keeps the backdrop instead of building it anew.
    if (environment->backdrop && art == sceneryArt_ && stage == sceneryStage_) return;
    const StageEntity* entity = stage > 0 ? data_.GetStageById(stage) : nullptr;
    // The builder rounds the track up past the stage's length; the run-out covers the rest.
    const float length = entity ? static_cast<float>(entity->mapLength) + 200.0f : 3600.0f;
    environment->backdrop =
        std::make_shared<const Backdrop>(SceneryGenerator::Build(palette, length, SceneryKey(art, stage)));
    // Recorded only after the build, so these fields describe the backdrop that is really in
    // place.
    sceneryArt_ = art;
    sceneryStage_ = stage;
}

}  // namespace fr
