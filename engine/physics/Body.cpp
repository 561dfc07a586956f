/*
 * Changes a body's motion state and tells the world when it falls asleep, wakes or switches
 * between kinematic and dynamic. Setters that can start motion end in WakeUp.
 */
#include "engine/physics/Body.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace fr {

Body::Body(PhysicsWorld& world, Node& node) : world_(&world), node_(&node) {}

void Body::SetVelocity(Vec3 v) {
    velocity_ = v;
    WakeUp();
}

void Body::SetAngularVelocity(Vec3 degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    WakeUp();
}

void Body::AddForce(Vec3 force, ForceMode mode) {
    if (kinematic_) return;  // a kinematic body goes where its owner puts it
    switch (mode) {
        case ForceMode::Force:
            // Only gathered here, while the impulse modes change velocity at once: 10 on a mass of
            // 2 adds 5 either way.
            pendingAcceleration_ += force / mass_;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            break;
    }
    WakeUp();
}

void Body::SetMass(float mass) {
    if (mass > 0) mass_ = mass;
}

void Body::SetUseGravity(bool on) {
    useGravity_ = on;
    WakeUp();
}

void Body::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // The stored position belongs to the motion before the switch.
    hasLastPosition_ = false;
    world_->BodyStateChanged(*this);
}

void Body::WakeUp() {
    // Reset even when awake, so each push restarts the count of still time.
    stillTime_ = 0.0f;
    if (!sleeping_) return;
    sleeping_ = false;
    world_->BodyStateChanged(*this);
}

void Body::Sleep() {
    if (sleeping_) return;
    sleeping_ = true;
    // Pending acceleration goes too, so none is left over for the next waking.
    velocity_ = angularVelocity_ = pendingAcceleration_ = Vec3::zero;
    world_->BodyStateChanged(*this);
}

}  // namespace fr
