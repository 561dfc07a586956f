/*
 * Small value type whose operators return new vectors, with the compound assignments built on them
 * so that each formula stands in one place. Length, Distance, Normalized and MoveTowards all come
 * down to SqrLength and std::sqrt, while code that only compares lengths can use SqrLength and
 * save the root. The named constants are declared in the struct and defined below it, because Vec2
 * is still incomplete inside its own body.
 */
#pragma once
// Two-component float vector (screen positions, drag deltas, UI sizes).
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace fr {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static const Vec2 zero;
    static const Vec2 one;
    static const Vec2 up;
    static const Vec2 down;
    static const Vec2 left;
    static const Vec2 right;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr Vec2& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float SqrLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector in the same direction; zero for (near) zero vectors.
    Vec2 Normalized() const {
        const float len = Length();
        // The cut-off keeps the division away from a zero or tiny length, which would give NaN or
        // huge values.
        return len > 1e-5f ? *this / len : zero;
    }

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // A t outside 0..1 runs past the ends: from (0, 0) to (2, 0), t = 1.5 gives (3, 0).
    static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
        const Vec2 delta = target - current;
        const float dist = delta.Length();
        // Returning target itself makes the arrival exact, and the zero test prevents 0 / 0 below
        // when maxDistanceDelta is negative.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + delta / dist * maxDistanceDelta;
    }
};

inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

inline constexpr Vec2 Vec2::zero{0.0f, 0.0f};
inline constexpr Vec2 Vec2::one{1.0f, 1.0f};
inline constexpr Vec2 Vec2::up{0.0f, 1.0f};
inline constexpr Vec2 Vec2::down{0.0f, -1.0f};
inline constexpr Vec2 Vec2::left{-1.0f, 0.0f};
inline constexpr Vec2 Vec2::right{1.0f, 0.0f};

}  // namespace fr
