#include "engine/math/Matrix4x4.hpp"

#include <cmath>

namespace fr {

Matrix4x4 Matrix4x4::TRS(Vec3 p, const Quat& rotation, Vec3 s) {
    const Quat q = rotation.Normalized();
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
    r(1, 0) = 2 * (x * y + w * z) * s.x;
    r(2, 0) = 2 * (x * z - w * y) * s.x;
    r(0, 1) = 2 * (x * y - w * z) * s.y;
    r(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
    r(2, 1) = 2 * (y * z + w * x) * s.y;
    r(0, 2) = 2 * (x * z + w * y) * s.z;
    r(1, 2) = 2 * (y * z - w * x) * s.z;
    r(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
    r(0, 3) = p.x;
    r(1, 3) = p.y;
    r(2, 3) = p.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    // A column of the product is the sum of this matrix's columns weighted by b's column: written
    // so, the four rows are summed side by side (one vector operation each on most machines),
    // every entry still adding its four products in the same order from zero.
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) {
            const float weight = b(k, col);
            for (int row = 0; row < 4; ++row) sum[row] += m[k * 4 + row] * weight;
        }
        for (int row = 0; row < 4; ++row) r(row, col) = sum[row];
    }
    return r;
}

Vec3 Matrix4x4::MultiplyPoint(Vec3 p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vec3 Matrix4x4::MultiplyVector(Vec3 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    const Matrix4x4& a = *this;
    // Inverse of the 3x3 part by cofactors (in double: nested scales can be small), then undo the
    // translation.
    const double a00 = a(0, 0), a01 = a(0, 1), a02 = a(0, 2);
    const double a10 = a(1, 0), a11 = a(1, 1), a12 = a(1, 2);
    const double a20 = a(2, 0), a21 = a(2, 1), a22 = a(2, 2);
    const double c00 = a11 * a22 - a12 * a21, c01 = a02 * a21 - a01 * a22, c02 = a01 * a12 - a02 * a11;
    const double det = a00 * c00 + a10 * c01 + a20 * c02;
    if (std::fabs(det) < 1e-18) return Identity();
    const double inv = 1.0 / det;
    Matrix4x4 r;
    r(0, 0) = static_cast<float>(c00 * inv);
    r(0, 1) = static_cast<float>(c01 * inv);
    r(0, 2) = static_cast<float>(c02 * inv);
    r(1, 0) = static_cast<float>((a12 * a20 - a10 * a22) * inv);
    r(1, 1) = static_cast<float>((a00 * a22 - a02 * a20) * inv);
    r(1, 2) = static_cast<float>((a02 * a10 - a00 * a12) * inv);
    r(2, 0) = static_cast<float>((a10 * a21 - a11 * a20) * inv);
    r(2, 1) = static_cast<float>((a01 * a20 - a00 * a21) * inv);
    r(2, 2) = static_cast<float>((a00 * a11 - a01 * a10) * inv);
    const Vec3 t = r.MultiplyVector(a.GetPosition());
    r(0, 3) = -t.x;
    r(1, 3) = -t.y;
    r(2, 3) = -t.z;
    return r;
}

}  // namespace fr
