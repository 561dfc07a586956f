#pragma once
// The colours and light of one stage art set: its sky, fog, sun, ambient and rim light, and the
// colours and kind of its backdrop scenery. Read from the art palettes file; every field has a value
// even when the file leaves it out.
#include <string>

#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

// Which silhouettes and verge details the scenery generator lays for an art set.
enum class SceneryStyle { desert, canyon, city, candy, coast, sky };

struct SceneryColors {
    Color ground{0.55f, 0.72f, 0.40f, 1.0f};  // the land beyond the verge
    Color far{0.55f, 0.62f, 0.75f, 1.0f};     // the furthest silhouettes (hills, towers, mesas)
    Color mid{0.45f, 0.55f, 0.45f, 1.0f};     // the nearer ridge (walls, blocks, dunes)
    Color near{0.30f, 0.50f, 0.30f, 1.0f};    // verge details: bushes, rocks, trunks
    Color accent{0.9f, 0.3f, 0.2f, 1.0f};     // signs, candy, posts
    Color glow{1.0f, 0.85f, 0.45f, 1.0f};     // lit windows and lamps (drawn unlit)
};

struct StagePalette {
    SceneryStyle style = SceneryStyle::desert;

    Color skyTop{0.36f, 0.62f, 0.95f, 1.0f};
    Color skyHorizon{0.80f, 0.90f, 1.0f, 1.0f};
    Color sunColor{1.0f, 0.95f, 0.8f, 1.0f};
    float sunGlow = 0.5f;

    Color fogColor{0.80f, 0.90f, 1.0f, 1.0f};
    float fogStart = 70.0f;
    float fogEnd = 220.0f;

    Color lightColor{1.0f, 0.97f, 0.88f, 1.0f};
    float lightIntensity = 1.0f;
    Vec3 lightDirection{-0.35f, -1.0f, 0.5f};  // from the light into the scene
    Color ambient{0.50f, 0.52f, 0.58f, 1.0f};
    Color rimColor{1.0f, 1.0f, 1.0f, 1.0f};
    float rimStrength = 0.3f;

    SceneryColors scenery;
};

// "desert", "canyon", "city", "candy", "coast", "sky"; false for anything else.
bool ParseSceneryStyle(const std::string& name, SceneryStyle& out);

}  // namespace fr
