#pragma once
// A simple rigid body on a scene node: velocity, optional gravity, impulses, spin, resting on
// "Ground" colliders and sleeping when still. Used for pushed boxes and falling riders; it does
// not collide bodies with each other. Kinematic bodies are moved by their owner (the riders'
// controllers) and only report the velocity measured from that motion.
//
// Units: world units (1 unit = 1 metre; lanes are 2 units apart) and seconds. Velocity is units
// per second, angular velocity degrees per second about a world axis.
#include <vector>

#include "engine/math/Vec3.hpp"

namespace fr {

class Node;
class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // mass-scaled, spread over the next step
    Acceleration,    // like Force but ignores mass
    Impulse,         // mass-scaled, applied at once
    VelocityChange,  // added to the velocity at once, ignoring mass
};

class Body {
  public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    Node& node() const { return *node_; }

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 degreesPerSecond);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

    float mass() const { return mass_; }
    void SetMass(float mass);  // non-positive masses are refused (kept as they were)
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // Frozen rotation: the body never turns (riders upright until they fall).
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool frozen) { freezeRotation_ = frozen; }
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // Per-second damping of linear and angular speed (0 = none).
    float drag = 0.0f;
    float angularDrag = 0.05f;

    bool isSleeping() const { return sleeping_; }
    void WakeUp();
    void Sleep();
    bool isGrounded() const { return grounded_; }

  private:
    friend class PhysicsWorld;
    Body(PhysicsWorld& world, Node& node);

    PhysicsWorld* world_;
    Node* node_;
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Vec3 pendingAcceleration_;  // Force/Acceleration gathered until the next step
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    bool kinematic_ = false;
    bool sleeping_ = false;
    bool grounded_ = false;
    bool removed_ = false;
    float stillTime_ = 0.0f;
    Vec3 lastPosition_;  // kinematic velocity measurement
    bool hasLastPosition_ = false;
    std::vector<Collider*> colliders_;  // colliders this body carries
};

}  // namespace fr
