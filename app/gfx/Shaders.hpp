#pragma once
// GLSL for the window's renderer. Written against "#version 330 core" but kept to what OpenGL ES
// 3.0 also has (explicit attribute locations, one colour output, sampler2DShadow, no geometry or
// integer tricks), so a web or phone build only swaps the version line and adds precisions.
namespace fr::shaders {

// Shared by the lit pass and the shadow pass: instance matrix, then the curved-world bend.
//   d = max(0, dot(p - origin, axis) - falloff);  p.xy += amount * d * d
inline constexpr const char* kBendFunction = R"(
uniform vec2 uBendAmount;
uniform vec3 uBendOrigin;
uniform float uBendFalloff;
uniform vec3 uBendAxis;
vec3 Bend(vec3 p) {
    float d = max(0.0, dot(p - uBendOrigin, uBendAxis) - uBendFalloff);
    return vec3(p.xy + uBendAmount * (d * d), p.z);
}
)";

inline constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iEmissive;
)";

// Lighting is worked out per vertex: the shapes are low-poly with flat faces, so per pixel it
// would give the same colours, and on a software rasteriser filling 540x960 the per-pixel work is
// the frame's largest cost. Soft (wrapped) lambert from the main light and a rim light on the
// silhouettes; the fragment adds the light (through the shadow map when SHADOWS is defined) and
// linear fog from the interpolated distance.
inline constexpr const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uRimColor;
out vec3 vBase;
out vec3 vLight;
out float vAlpha;
out float vDistance;
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
out vec4 vLightSpace;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 world = Bend((model * vec4(aPosition, 1.0)).xyz);
    vec3 toEye = uEye - world;
    vDistance = length(toEye);
    vAlpha = iColor.a;
    if (iEmissive > 1.5) {
        // A blob shadow: from its alpha at the centre to nothing at the rim.
        float r = min(length(aPosition.xz) * 2.0, 1.0);
        float k = 1.0 - r * r;
        vAlpha *= k * k;
    }
    if (iEmissive > 0.5) {
        vBase = iColor.rgb;
        vLight = vec3(0.0);
    } else {
        // Inverse-transpose of a rotation times a scale: divide by the squared column lengths.
        vec3 s2 = max(vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz),
                           dot(iModel2.xyz, iModel2.xyz)), vec3(1e-8));
        vec3 n = normalize(mat3(model) * (aNormal / s2));
        float wrap = clamp(dot(n, uToLight) * 0.6 + 0.4, 0.0, 1.0);
        float rim = 1.0 - clamp(dot(n, toEye) / max(vDistance, 1e-4), 0.0, 1.0);
        vBase = iColor.rgb * uAmbient + uRimColor * (rim * rim * rim);
        vLight = iColor.rgb * uLightColor * (wrap * wrap);
    }
#ifdef SHADOWS
    vLightSpace = uLightViewProjection * vec4(world, 1.0);
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kLitFragment = R"(
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
in vec3 vBase;
in vec3 vLight;
in float vAlpha;
in float vDistance;
layout(location = 0) out vec4 fragColor;
#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
in vec4 vLightSpace;
float Lit() {
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One bilinear compare: the four nearest texels blended, a soft edge for one lookup.
    return 0.3 + 0.7 * texture(uShadowMap, vec3(p.xy, p.z - 0.002));
}
#endif
void main() {
#ifdef SHADOWS
    vec3 color = vBase + vLight * Lit();
#else
    vec3 color = vBase + vLight;
#endif
    if (uFogOn > 0.5) {
        float keep = clamp((uFogRange.y - vDistance) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        color = mix(uFogColor, color, keep);
    }
    fragColor = vec4(color, vAlpha);
}
)";

// The sky's colour along a view direction: up the ray the horizon colour turns into the zenith's
// (a narrow bright band at the horizon, most of the view in the zenith's colour), with a halo
// round the sun and, when `disc` is set, its disc.
inline constexpr const char* kSkyColor = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSunColor;
uniform vec3 uToSun;
uniform float uSunGlow;
vec3 SkyColor(vec3 d, bool disc) {
    float up = 1.0 - clamp(d.y * 2.5, 0.0, 1.0);
    vec3 color = mix(uSkyTop, uSkyHorizon, up * up);
    float s = max(dot(d, uToSun), 0.0);
    float s2 = s * s;
    float s8 = s2 * s2 * s2 * s2;
    float s64 = s8 * s8 * s8 * s8 * s8 * s8 * s8 * s8;
    color += uSunColor * (uSunGlow * (0.45 * s8 + 0.6 * s64));
    if (disc) color += uSunColor * (smoothstep(0.9985, 0.9993, s) * step(0.01, uSunGlow));
    return color;
}
)";

// The sky: one triangle over the whole screen at the far plane, drawn after the solids so only the
// pixels nothing covers are shaded. The view ray of each corner is interpolated and coloured per
// pixel.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec3 uRayForward;
uniform vec3 uRayRight;
uniform vec3 uRayUp;
out vec3 vRay;
void main() {
    vRay = uRayForward + aCorner.x * uRayRight + aCorner.y * uRayUp;
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(SkyColor(normalize(vRay), true), 1.0);
}
)";

// The low graphics level's sky: a grid over the screen coloured at its corners, so a pixel only
// takes the interpolated colour. The gradient and the halo are smooth enough for the grid; the
// sun's small disc is left out.
inline constexpr const char* kSkyGridVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec3 uRayForward;
uniform vec3 uRayRight;
uniform vec3 uRayUp;
out vec3 vColor;
void main() {
    vColor = SkyColor(normalize(uRayForward + aCorner.x * uRayRight + aCorner.y * uRayUp), false);
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyGridFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// An offscreen image put on the window: one screen-aligned quad over the viewport, reading the
// image's bottom-left `uUvScale` part (a software rasteriser has fast paths for exactly that shape).
inline constexpr const char* kImageVertex = R"(
uniform vec2 uUvScale;
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
void main() {
    vUv = (aCorner * 0.5 + 0.5) * uUvScale;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

// The scene: each pixel one bilinear read of the image and nothing else. With CUT_OUT (a widget's
// preview) what the models covered is opaque and the cleared rest (alpha 0) leaves the widgets
// below it showing.
inline constexpr const char* kImageFragment = R"(
uniform sampler2D uImage;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = texture(uImage, vUv);
#ifdef CUT_OUT
    if (c.a <= 0.0) discard;
    c.a = 1.0;
#endif
    fragColor = c;
}
)";

inline constexpr const char* kShadowVertex = R"(
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProjection * vec4(Bend((model * vec4(aPosition, 1.0)).xyz), 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

}  // namespace fr::shaders
