/*
 * Builds the view and projection matrices; ViewProjection multiplies the two so that a world point
 * first moves into eye space and is then projected. Both projections send z = nearClip to depth -1
 * and z = farClip to +1, so the two clips must differ.
 */
#include "app/gfx/CameraMatrices.hpp"

#include <cmath>

#include "engine/render/Camera.hpp"

namespace fr {

Matrix4x4 CameraMatrices::View(Vec3 position, const Quat& rotation) {
    const Vec3 r = rotation * Vec3::right;
    const Vec3 u = rotation * Vec3::up;
    const Vec3 f = rotation * Vec3::forward;
    Matrix4x4 v;
    const Vec3 axes[3] = {r, u, f};
    // The rotated axes become the rows, which undoes the rotation; the last column is the eye's
    // position along each axis, negated, so the eye itself lands on the origin.
    for (int row = 0; row < 3; ++row) {
        v(row, 0) = axes[row].x;
        v(row, 1) = axes[row].y;
        v(row, 2) = axes[row].z;
        v(row, 3) = -Vec3::Dot(axes[row], position);
    }
    return v;
}

Matrix4x4 CameraMatrices::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    const float f = 1.0f / std::tan(fovYDegrees * 0.5f * 3.14159265f / 180.0f);
    Matrix4x4 p;
    // Cleared first because w must come from z alone; View and Orthographic keep the last row of a
    // fresh matrix instead.
    p.m.fill(0.0f);
    p(0, 0) = f / (aspect > 0.0f ? aspect : 1.0f);
    p(1, 1) = f;
    p(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    p(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    p(3, 2) = 1.0f;  // w = distance in front of the eye
    return p;
}

Matrix4x4 CameraMatrices::Orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
    Matrix4x4 p;
    p(0, 0) = 1.0f / halfWidth;
    p(1, 1) = 1.0f / halfHeight;
    p(2, 2) = 2.0f / (farClip - nearClip);
    p(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return p;
}

Matrix4x4 CameraMatrices::ViewProjection(const Camera& camera, float aspect) {
    return Perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
           View(camera.position, camera.rotation);
}

}  // namespace fr
