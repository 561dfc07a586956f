#include "engine/math/Quat.hpp"

#include <cmath>

namespace fr {
namespace {

// Row-major 3x3 rotation matrix, in double so Euler extraction stays accurate near the poles.
struct Rot3 {
    double m[3][3];
};

Rot3 ToMatrix(const Quat& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    Rot3 r{};
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

// Matrix with the images of the x, y and z axes as columns.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
    const double m00 = right.x, m01 = up.x, m02 = forward.x;
    const double m10 = right.y, m11 = up.y, m12 = forward.y;
    const double m20 = right.z, m21 = up.z, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quat(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w))
        .Normalized();
}

// Sine and cosine of a half angle. Most turns leave two of the three angles at zero, and a zero
// angle's sine is itself (sign included) and its cosine exactly 1: no library call for those.
void HalfSinCos(double half, double& s, double& c) {
    if (half == 0.0) {
        s = half;
        c = 1.0;
        return;
    }
    s = std::sin(half);
    c = std::cos(half);
}

float WrapDegrees(double radians) {
    const float deg = static_cast<float>(radians * (180.0 / std::numbers::pi));
    return Mathf::Repeat(deg, 360.0f);
}

}  // namespace

Quat Quat::FromEuler(Vec3 e) {
    // qy * qx * qz written out: riders turn their parts with this many times a frame, and the
    // general products with three normalised axes cost more than the angles' sines.
    constexpr double kHalfRadians = std::numbers::pi / 360.0;
    const double hx = static_cast<double>(e.x) * kHalfRadians;
    const double hy = static_cast<double>(e.y) * kHalfRadians;
    const double hz = static_cast<double>(e.z) * kHalfRadians;
    double sx, cx, sy, cy, sz, cz;
    HalfSinCos(hx, sx, cx);
    HalfSinCos(hy, sy, cy);
    HalfSinCos(hz, sz, cz);
    return {static_cast<float>(cz * cy * sx + cx * sy * sz), static_cast<float>(cz * cx * sy - cy * sx * sz),
            static_cast<float>(cy * cx * sz - cz * sx * sy), static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Quat Quat::AngleAxis(float angleDegrees, Vec3 axis) {
    // A unit axis (the usual case) is its own normal: no square root.
    const Vec3 n = axis.SqrLength() == 1.0f ? axis : axis.Normalized();
    if (n == Vec3::zero) return Identity();
    const double half = static_cast<double>(angleDegrees) * (std::numbers::pi / 360.0);
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f == Vec3::zero) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-10f) return FromToRotation(Vec3::forward, f);  // up parallel to forward
    r = r.Normalized();
    const Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.Normalized();
    const Vec3 b = to.Normalized();
    if (a == Vec3::zero || b == Vec3::zero) return Identity();
    const float d = Vec3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to a.
        Vec3 axis = Vec3::Cross(Vec3::right, a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::up, a);
        return AngleAxis(180.0f, axis);
    }
    const Vec3 c = Vec3::Cross(a, b);
    return Quat(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Vec3 Quat::ToEuler() const {
    const Rot3 r = ToMatrix(Normalized());
    const double sx = std::clamp(-r.m[1][2], -1.0, 1.0);
    const double ex = std::asin(sx);
    double ey, ez;
    if (std::fabs(sx) < 0.9999995) {
        ey = std::atan2(r.m[0][2], r.m[2][2]);
        ez = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        ey = std::atan2(-r.m[2][0], r.m[0][0]);
        ez = 0.0;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quat Quat::Normalized() const {
    const float sqr = Dot(*this, *this);
    // Already unit (every rotation is normalised when set, and again when the world transform
    // is built): dividing by sqrt(1) would give back the same bits, so skip the root and divides.
    if (sqr == 1.0f) return *this;
    const float len = std::sqrt(sqr);
    if (len < 1e-8f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Quat Quat::Inverse() const {
    const float sqr = Dot(*this, *this);
    if (sqr < 1e-16f) return Identity();
    return {-x / sqr, -y / sqr, -z / sqr, w / sqr};
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {  // take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    if (cosTheta > 0.9995f) {
        wa = 1.0f - t;  // nearly equal: linear is exact enough and avoids dividing by ~0
        wb = t;
    } else {
        const float theta = std::acos(cosTheta);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quat Quat::Lerp(const Quat& a, const Quat& b, float t) {
    t = Mathf::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t, wb = t * sign;
    return Quat(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // From the relative rotation: atan2 stays accurate for tiny angles where acos of a dot would not.
    const Quat r = a.Normalized().Inverse() * b.Normalized();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

bool Quat::Approximately(const Quat& a, const Quat& b, float toleranceDegrees) {
    return Angle(a, b) <= toleranceDegrees;
}

}  // namespace fr
