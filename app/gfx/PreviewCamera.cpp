/*
 * Turns a widget's scene view into an orbiting camera and a pixel box. Visible cuts the view's
 * rectangle to its clip and the window while still in top-left floats, then ToGl rounds outwards
 * and flips y.
 */
#include "app/gfx/PreviewCamera.hpp"

#include <algorithm>
#include <cmath>

namespace fr {
namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// Clamped first, since casting a float beyond int's range is undefined.
int Floor(float v) {
    return static_cast<int>(std::floor(std::clamp(v, -1.0e6f, 1.0e6f)));
}

int Ceil(float v) {
    return static_cast<int>(std::ceil(std::clamp(v, -1.0e6f, 1.0e6f)));
}

}  // namespace

Camera PreviewCamera::Orbit(const UiSceneView& view) {
    const float distance = std::max(view.distance, 0.01f);
    // At 90 degrees cos(pitch) is 0 and yaw would drop out of the offset.
    const float yaw = view.yawDeg * kDegrees, pitch = std::clamp(view.pitchDeg, -89.0f, 89.0f) * kDegrees;
    Camera camera;
    camera.position =
        view.target +
        Vec3{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)} * distance;
    camera.LookAt(view.target);
    camera.fieldOfView = std::clamp(view.fovDeg, 1.0f, 170.0f);
    // Distance 10 gives planes at 0.5 and 90.
    camera.nearClip = std::max(0.01f, distance * 0.05f);
    camera.farClip = distance * 4.0f + 50.0f;
    return camera;
}

PixelBox PreviewCamera::ToGl(const UiRect& rect, int windowHeight) {
    const int x0 = Floor(rect.x), x1 = Ceil(rect.x + rect.w);
    const int top = Floor(rect.y), bottom = Ceil(rect.y + rect.h);
    // With y 10.5, h 20 and a window 100 high, rows 10 to 31 become y 69, height 21.
    return {x0, windowHeight - bottom, x1 - x0, bottom - top};
}

PixelBox PreviewCamera::Visible(const UiSceneView& view, int windowWidth, int windowHeight) {
    const float x0 = std::max({view.rect.x, view.clip.x, 0.0f});
    const float y0 = std::max({view.rect.y, view.clip.y, 0.0f});
    const float x1 = std::min({view.rect.x + view.rect.w, view.clip.x + view.clip.w, float(windowWidth)});
    const float y1 = std::min({view.rect.y + view.rect.h, view.clip.y + view.clip.h, float(windowHeight)});
    // Tested before ToGl, whose rounding would widen an empty overlap at 10.5 to one pixel.
    if (x1 <= x0 || y1 <= y0) return {};
    return ToGl({x0, y0, x1 - x0, y1 - y0}, windowHeight);
}

}  // namespace fr
