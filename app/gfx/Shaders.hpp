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

inline constexpr const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uEye;
out vec3 vNormal;
out vec4 vColor;
out float vEmissive;
out float vDistance;
out vec4 vLightSpace;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 world = Bend((model * vec4(aPosition, 1.0)).xyz);
    // Inverse-transpose of a rotation times a scale: divide by the squared column lengths.
    vec3 s2 = max(vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz),
                       dot(iModel2.xyz, iModel2.xyz)), vec3(1e-8));
    vNormal = mat3(model) * (aNormal / s2);
    vColor = iColor;
    vEmissive = iEmissive;
    vDistance = length(world - uEye);
    vLightSpace = uLightViewProjection * vec4(world, 1.0);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kLitFragment = R"(
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
uniform float uShadowOn;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
in vec3 vNormal;
in vec4 vColor;
in float vEmissive;
in float vDistance;
in vec4 vLightSpace;
layout(location = 0) out vec4 fragColor;
float Lit() {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // 3x3 percentage-closer filter: soft edges.
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - 0.002));
    return sum / 9.0;
}
void main() {
    vec3 color = vColor.rgb;
    if (vEmissive < 0.5) {
        float lambert = max(dot(normalize(vNormal), uToLight), 0.0);
        color *= uAmbient + uLightColor * lambert * Lit();
    }
    if (uFogOn > 0.5) {
        float keep = clamp((uFogRange.y - vDistance) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        color = mix(uFogColor, color, keep);
    }
    fragColor = vec4(color, vColor.a);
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

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Mode 0: flat colour; 1: glyph coverage (red channel) as alpha; 2: an RGBA picture.
inline constexpr const char* kUiFragment = R"(
uniform sampler2D uAtlas;
uniform sampler2D uImage;
in vec2 vUv;
in vec4 vColor;
in float vMode;
layout(location = 0) out vec4 fragColor;
void main() {
    if (vMode < 0.5) fragColor = vColor;
    else if (vMode < 1.5) fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    else fragColor = vColor * texture(uImage, vUv);
}
)";

}  // namespace fr::shaders
