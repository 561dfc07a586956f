#pragma once
// The visible life of a bike and its rider, on top of the motion model: the wheels turn with the
// speed, the whole model leans into a sideways move, the rider tucks in over the tank in the air,
// and the model squashes for a moment when it lands. Only the drawing's nodes move (the model
// under "MotorModel"); colliders, physics and the race stay as they are.
//
// The parts are found by name ("FrontWheel", "BackWheel" of the bike; "Torso", "Helmet", "Arms" of
// the rider) when the models are built; a model without one of them simply lacks that motion.
// Each part keeps the rotation its prefab gave it and turns relative to it.
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

class Node;

class BikeAnimator {
  public:
    // Lean and tuck limits, degrees.
    static constexpr float kMaxLean = 24.0f;
    static constexpr float kMaxTuck = 20.0f;
    // Degrees of lean per unit of sideways speed (units per frame).
    static constexpr float kLeanPerSpeed = 160.0f;
    // Wheel turn per frame: the rolling turn times this gain, capped. A true rolling turn at race
    // speed is past half a turn per frame, which the eye sees as a wheel turning backwards or
    // standing still; a fraction of it reads as speed.
    static constexpr float kSpinGain = 0.12f;
    static constexpr float kMaxSpin = 75.0f;
    static constexpr float kDefaultWheelRadius = 0.31f;
    static constexpr int kSquashFrames = 12;

    // What moved the rider this frame.
    struct Frame {
        float speed = 0.0f;  // forward speed, units per frame at full time scale
        float x = 0.0f;      // sideways position
        bool airborne = false;
        float timeScale = 1.0f;
    };

    // Finds the parts under `model` (null: none). Call again whenever the models were rebuilt.
    void Bind(Node* model);
    void Unbind() { Bind(nullptr); }
    // Once per frame the rider moves.
    void Update(const Frame& frame);
    // A landing: squash the model for a few frames, `strength` 0..1.
    void Squash(float strength);
    // Back to rest at once (revive, new race).
    void Rest();

    bool bound() const { return model_.node != nullptr; }
    float wheelAngle() const { return wheelAngle_; }
    float lean() const { return lean_; }
    float tuck() const { return tuck_; }
    bool squashing() const { return squashLeft_ > 0; }

  private:
    struct Part {
        Node* node = nullptr;
        Quat base = Quat::Identity();
    };
    static Part Find(Node& model, const char* name);
    static void Turn(const Part& part, const Quat& turn);
    void Apply();

    Part model_, front_, back_, torso_, helmet_, arms_;
    Vec3 modelScale_{1.0f, 1.0f, 1.0f};
    float frontRadius_ = kDefaultWheelRadius;
    float backRadius_ = kDefaultWheelRadius;
    float wheelAngle_ = 0.0f;
    float lean_ = 0.0f;
    float tuck_ = 0.0f;
    float appliedLean_ = 0.0f;  // what the nodes show now
    float appliedTuck_ = 0.0f;
    bool scaled_ = false;
    float lastX_ = 0.0f;
    bool hasLastX_ = false;
    float squashStrength_ = 0.0f;
    int squashLeft_ = 0;
    bool atRest_ = true;
};

}  // namespace fr
