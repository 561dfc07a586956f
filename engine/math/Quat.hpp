#pragma once
// Unit quaternion rotations with the engine's conventions: Euler angles in degrees, applied
// z first, then x, then y (FromEuler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward)); Euler angles read back in [0, 360).
#include "engine/math/Vec3.hpp"

namespace fr {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quat FromEuler(Vec3 eulerDegrees);
    static Quat FromEuler(float x, float y, float z) { return FromEuler(Vec3{x, y, z}); }
    static Quat AngleAxis(float angleDegrees, Vec3 axis);
    // Rotation whose forward (+z) looks along forward and whose up is as close to up as possible.
    // Identity for a zero forward.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up);
    // Shortest rotation turning direction from onto direction to.
    static Quat FromToRotation(Vec3 from, Vec3 to);

    // Euler angles (degrees, each in [0, 360)) that FromEuler turns back into this rotation.
    Vec3 ToEuler() const;

    constexpr bool operator==(const Quat&) const = default;

    // Composition: (a * b) applies b first, then a.
    constexpr Quat operator*(const Quat& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Rotates a vector.
    constexpr Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part.
        const Vec3 q{x, y, z};
        const Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }
    constexpr Quat& operator*=(const Quat& b) { return *this = *this * b; }

    static constexpr float Dot(const Quat& a, const Quat& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quat Normalized() const;
    // The opposite rotation (the conjugate of the normalised quaternion).
    Quat Inverse() const;

    // Spherical interpolation along the short arc; t clamped to [0, 1].
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    // Normalised linear interpolation along the short arc; t clamped to [0, 1].
    static Quat Lerp(const Quat& a, const Quat& b, float t);
    // Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);
    // Turns from towards to by at most maxDegreesDelta.
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta);
    // Same rotation, up to float noise (q and -q are the same rotation).
    static bool Approximately(const Quat& a, const Quat& b, float toleranceDegrees = 0.01f);
};

inline Quat Inverse(const Quat& q) {
    return q.Inverse();
}

}  // namespace fr
