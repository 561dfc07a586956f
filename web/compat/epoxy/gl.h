#pragma once
// The renderer's OpenGL entry points in the browser: WebGL 2 through the OpenGL ES 3.0 headers,
// whose functions the browser build links directly (no loader is needed).
#include <GLES3/gl3.h>

// Desktop entry points the renderer calls that OpenGL ES spells differently.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<float>(depth));
}
