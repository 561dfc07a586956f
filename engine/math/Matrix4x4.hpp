#pragma once
// 4x4 float matrix, column-major (m[col * 4 + row]) so it can go to the GPU as it is.
// Scene nodes use it for their local-to-world transform.
#include <array>

#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    // Scale, then rotate, then translate.
    static Matrix4x4 TRS(Vec3 position, const Quat& rotation, Vec3 scale);

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr bool operator==(const Matrix4x4&) const = default;

    Matrix4x4 operator*(const Matrix4x4& b) const;
    // Point: rotation, scale and translation (the bottom row is assumed to be 0 0 0 1).
    Vec3 MultiplyPoint(Vec3 p) const;
    // Direction: rotation and scale, no translation.
    Vec3 MultiplyVector(Vec3 v) const;
    Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Inverse of an affine matrix (bottom row 0 0 0 1); identity when it is singular.
    Matrix4x4 InverseAffine() const;
    const float* data() const { return m.data(); }
};

}  // namespace fr
