/*
 * Value arithmetic in three components, with lengths, products, interpolation and angles built on
 * a few primitives. Distances and normalising go through SqrLength, and the projections and Angle
 * through Dot. Functions that divide by a length first test for a tiny one and return a fixed
 * result, so zero vectors do not turn into NaN there; the plain division operators make no such
 * test. The constants are defined after the struct, where the type is complete.
 */
#pragma once
// Three-component float vector. The world is Y-up and left-handed: the track runs along +z
// (forward), lanes along x (right).
#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vec2.hpp"

namespace fr {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2D value never turns into a 3D one unnoticed; z is 0 unless given.
    constexpr explicit Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static const Vec3 zero;
    static const Vec3 one;
    static const Vec3 up;
    static const Vec3 down;
    static const Vec3 left;
    static const Vec3 right;
    static const Vec3 forward;
    static const Vec3 back;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 xy() const { return {x, y}; }

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector in the same direction; zero for (near) zero vectors.
    Vec3 Normalized() const {
        const float len = Length();
        return len > 1e-5f ? *this / len : zero;
    }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(right, up) is forward, Cross(up, right) is
    // back.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // Component-wise product.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 Min(Vec3 a, Vec3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static constexpr Vec3 Max(Vec3 a, Vec3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Steps from current towards target by at most maxDistanceDelta without overshooting.
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
        const Vec3 delta = target - current;
        const float dist = delta.Length();
        // Within reach the target itself is returned, so callers can test for arrival with ==.
        // Otherwise the step has the full length: from (0, 0, 0) to (0, 3, 4) with 2, dist is 5
        // and the result is (0, 1.2, 1.6).
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + delta / dist * maxDistanceDelta;
    }
    static Vec3 ClampLength(Vec3 v, float maxLength) {
        const float sqr = v.SqrLength();
        // Comparing squares saves the root for vectors already short enough. maxLength must not be
        // negative, since squaring loses its sign.
        if (sqr <= maxLength * maxLength) return v;
        return v / std::sqrt(sqr) * maxLength;
    }
    static Vec3 Project(Vec3 v, Vec3 onNormal) {
        const float sqr = onNormal.SqrLength();
        if (sqr < Mathf::Epsilon) return zero;
        // Dividing by the squared length lets onNormal have any length: v = (3, 4, 0) on (0, 2, 0)
        // gives 8 / 4 = 2, hence (0, 4, 0).
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    // Removes the part along the normal; for a near zero normal Project returns zero, so v comes
    // back unchanged.
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
    // Unsigned angle between two directions, in degrees.
    static float Angle(Vec3 from, Vec3 to) {
        const float denom = std::sqrt(from.SqrLength() * to.SqrLength());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN.
        const float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(c) * Mathf::Rad2Deg;
    }
};

inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

inline constexpr Vec3 Vec3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 Vec3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 Vec3::back{0.0f, 0.0f, -1.0f};

}  // namespace fr
