#pragma once
// The look of the scene that is not in any node: the sky, linear fog, the main and rim light, the
// shadow switch, the stage's backdrop scenery, the curved-world bend values the track shaders read,
// and the quality preset with its rendering scale. The stage art controller and the graphics level
// write it; the renderer reads it.
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/render/Backdrop.hpp"

namespace fr {

enum class ShadowMode { none, soft };

struct RenderEnvironment {
    // Linear fog from `fogStart` to `fogEnd` units in front of the camera.
    bool fog = true;
    Color fogColor{144.0f / 255, 220.0f / 255, 1.0f, 1.0f};
    float fogStart = 160.0f;
    float fogEnd = 180.0f;

    // The main (directional) light; `lightDirection` points from the light into the scene.
    Color lightColor{1.0f, 1.0f, 220.0f / 255, 1.0f};
    float lightIntensity = 1.2f;
    Vec3 lightDirection{-0.3f, -1.0f, 0.45f};
    Color ambientColor{0.45f, 0.47f, 0.52f, 1.0f};
    ShadowMode shadows = ShadowMode::none;
    // A thin light from behind on the silhouettes: strength 0 switches it off.
    Color rimColor{1.0f, 1.0f, 1.0f, 1.0f};
    float rimStrength = 0.0f;

    // The sky: a vertical gradient from the horizon to the zenith with a glow around the sun (in
    // the direction opposite `lightDirection`). Without `skyGradient` the sky is the camera's
    // background colour.
    bool skyGradient = false;
    Color skyTop{0.36f, 0.62f, 0.95f, 1.0f};
    Color skyHorizon{0.80f, 0.90f, 1.0f, 1.0f};
    Color sunColor{1.0f, 0.95f, 0.8f, 1.0f};
    float sunGlow = 0.0f;  // 0: no glow, 1: a bright halo

    // Distant scenery and verge details of the current track; null: none.
    BackdropPtr backdrop;

    // The curved world: "_BendAmount", "_BendOrigin", "_BendFalloff".
    Vec2 bendAmount{0.0f, 0.0f};
    Vec3 bendOrigin{0.0f, 0.0f, 0.0f};
    float bendFalloff = 0.0f;

    // Quality preset index (0 low, 1 middle, 2 high) and the fraction of the window's size the scene
    // is rendered at (0.6 on low and middle devices).
    int qualityLevel = 2;
    float renderScale = 1.0f;
};

}  // namespace fr
