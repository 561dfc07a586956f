#pragma once
// GLSL for the interface pass, kept to what OpenGL ES 3.0 also has (see Shaders.hpp).
namespace fr::shaders {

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
