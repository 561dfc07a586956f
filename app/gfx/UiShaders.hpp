#pragma once
// GLSL for the interface pass, kept to what OpenGL ES 3.0 also has (see Shaders.hpp).
//
// The programs share one vertex layout. The software rasteriser runs every side of a branch on a
// per-pixel value, so the plain program keeps to two texture reads and outlined text, which needs
// more, has a program of its own instead of a third branch; large flat fills and large pictures
// have one each too (see below).
namespace fr::shaders {

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aShadow;
layout(location = 5) in vec3 aParams;
layout(location = 6) in vec2 aShadowShift;
uniform vec2 uScreen;
// Everything but the texture coordinates is the same over a quad: flat, so the rasteriser need
// not interpolate it per pixel.
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vOutline;
flat out vec4 vShadow;
flat out vec3 vParams;
flat out vec2 vShadowShift;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vShadow = aShadow;
    vParams = aParams;
    vShadowShift = aShadowShift;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vParams.x is the mode. 0: flat colour; 1: glyph coverage (red channel) as alpha; 2: an RGBA
// picture.
inline constexpr const char* kUiFragment = R"(
uniform sampler2D uAtlas;
uniform sampler2D uImage;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vParams;
layout(location = 0) out vec4 fragColor;
void main() {
    float mode = vParams.x;
    if (mode < 0.5) fragColor = vColor;
    else if (mode < 1.5) fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    else fragColor = vColor * texture(uImage, vUv);
}
)";

// Large quads, and batches whose quads are all of one mode, get a program that does only that
// mode's work: the rasteriser's cost of the program above is the same for every pixel, whatever
// the mode, and a full-screen dimming layer drawn with it costs several times what a flat fill does.
inline constexpr const char* kUiFlatFragment = R"(
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

inline constexpr const char* kUiPictureFragment = R"(
uniform sampler2D uImage;
in vec2 vUv;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uImage, vUv);
}
)";

inline constexpr const char* kUiGlyphFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// A glyph with its outline and drop shadow in one quad: the letter's coverage over an outline cut
// from the distance channel (green: 1 on the edge, falling outwards) at level vParams.y, smoothed
// over vParams.z, both over the letter's coverage read again vShadowShift away. Outlined text thus
// costs one blended pass instead of one per copy of the glyphs.
inline constexpr const char* kUiTextFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vOutline;
flat in vec4 vShadow;
flat in vec3 vParams;
flat in vec2 vShadowShift;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 glyph = texture(uAtlas, vUv).rg;
    float letter = vColor.a * glyph.r;
    float ring = vOutline.a * clamp((glyph.g - vParams.y) / vParams.z + 0.5, 0.0, 1.0);
    // Letter over outline, then both over the shadow; premultiplied until the end.
    float top = letter + ring * (1.0 - letter);
    vec3 lit = vColor.rgb * letter + vOutline.rgb * ring * (1.0 - letter);
    float shade = vShadow.a * texture(uAtlas, vUv - vShadowShift).r;
    float a = top + shade * (1.0 - top);
    vec3 rgb = lit + vShadow.rgb * shade * (1.0 - top);
    fragColor = vec4(rgb / max(a, 1e-4), a);
}
)";

}  // namespace fr::shaders
