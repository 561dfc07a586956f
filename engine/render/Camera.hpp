#pragma once
// The main camera: where the scene is seen from. The race camera moves it in the late update; the
// window's renderer reads it when it draws the frame. Unity-style axes: x right, y up, z forward
// (down the track); the camera looks along its rotation's forward.
#include "engine/math/Color.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

struct Camera {
    Vec3 position{0.0f, 3.0f, -5.0f};
    Quat rotation = Quat::Identity();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{150.0f / 255, 230.0f / 255, 1.0f, 1.0f};  // the sky behind everything

    Vec3 forward() const { return rotation * Vec3::forward; }
    Vec3 up() const { return rotation * Vec3::up; }
    Vec3 right() const { return rotation * Vec3::right; }
    Vec3 eulerAngles() const { return rotation.ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { rotation = Quat::FromEuler(degrees); }
    // Turns the camera to look from where it stands at `target`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::up) {
        rotation = Quat::LookRotation(target - position, worldUp);
    }
};

}  // namespace fr
