#pragma once
// The body of a computer rider: the shared motion model driven by its decision maker (`AI`)
// instead of a finger. The decision maker sets a lane (`moveToX`), a sideways rate (`hSpeed`), a
// target speed (`z_speed`) and a target spin; the body moves toward them once per frame, crashes,
// is knocked down by other riders and stops at the finish.
//
// The body's node is the rider's root (a copy of the "AI/AIRider" template); the children it
// needs are found by the names the template fixes.
#include <string_view>

#include "engine/math/Vec3.hpp"
#include "game/riders/BikerBase.hpp"

namespace fr {

class AI;
class Body;

class RobotController : public BikerBase {
  public:
    // Template children the body works with.
    static constexpr std::string_view kRotObjPath = "CharacterCollider";
    static constexpr std::string_view kMotorbikePath = "CharacterCollider/player_motorbike 1";
    static constexpr std::string_view kDustPath = "CharacterCollider/player_motorbike 1/FXs/motorbike_dust";
    static constexpr std::string_view kMotorModelPath = "CharacterCollider/player_motorbike 1/MotorModel";
    static constexpr std::string_view kFxPath = "CharacterCollider/player_motorbike 1/FXs";
    static constexpr std::string_view kBikeColliderTag = "bike_collider";
    static constexpr std::string_view kFinishTag = "end_collider";
    // How far the knock-down routine advances per wait, seconds.
    static constexpr float kFallDownStep = 0.015f;

    RobotController(RaceContext& ctx, Node& node, AI& ai);
    ~RobotController() override;

    // Creation and first-frame set-up: tuning, named children, rigid body, contacts. Runs by
    // itself on the first Update when nobody called it.
    void Start();
    // One frame of the body: the knock-down routine, then the move (nothing while paused or crashed).
    void Update();

    // ---- the motion model's hooks ----
    float jumpForce() override;
    float GetSpeedRate() const override;
    void onJump() override;
    void onGround() override;
    void Death() override;
    void hitTrigger(Collider& other) override;

    // ---- operations of the decision maker ----
    void SetBaseSpeed(float v) { z_speed = v; }
    void SetHSpeed(float v) { hSpeed = v; }
    void StartMoveL();
    void StartMoveR();
    void StopMoveLR() { hSpeed = 0; }
    void setRotSpeed(float v) { tg_rot_speed = v; }
    void setDash(DashType kind) { dashType = kind; }
    void SetVSpeed(float v) { vSpeed = v; }
    // Stands still where it is: no forward target, no lane change.
    void StopMove();
    // The finish slow-down: no forward target, and a small random drift across the lanes.
    void StopMoveWithRandomSpeed();
    // Parks the sideways, vertical and forward speeds (or brings the parked ones back).
    void SwitchVelocity();
    void AddDashFuel(float scale);
    // The fuel of one frame of a planned spin in the air.
    void AddUpdateDashFuel();
    // Knocked down by the player or another rider: slides off sideways, then crashes.
    void Attack();
    // The player's knock: the same fall, with the player's own effects instead of this side's.
    void AttackedByPlayer() {
        knockedByPlayer_ = true;
        Attack();
    }
    void beaten(Vec3 velocity) { damageVelocity = velocity; }
    void Reset();
    // The crash fire goes out once the player is placed better than this rider.
    void checkStopExplosionRoundFire();
    float JumpForce() { return jumpForce(); }
    // How far the next frame's lane step moves this rider toward `other` (negative: away).
    float SidewaysPaceToward(const RobotController& other) const;

    // ---- fields (the design's names) ----
    Node* redBurner = nullptr;
    Node* blueBurner = nullptr;
    Node* death = nullptr;  // the crash fire
    Node* bikeModel = nullptr;
    Node* MotorModel = nullptr;
    bool Paused = false;
    AI& ai;
    Body* rb = nullptr;
    float mouse_x = 540;
    float hSpeed = 0;
    float vSpeed = 20;
    float ox = 0;
    bool isOnGround = false;
    bool isOnGroundPrev = false;
    float stuntRotAcc = 0;
    float motorSpeed = 0;
    float rotSpeed = 0;
    float tgRotSpeed = 0;
    float jumpRot = 0;
    int tick = 0;
    int stuntType = 0;
    int jumpFrames = 0;
    int time = 0;
    DashType dashType = DashType::NO_DASH;
    DashType dashTypePrev = DashType::NO_DASH;
    bool bikeDeath = false;
    bool fallen = false;
    float baseSpeed = 0;
    float buffRate = 1;
    Vec3 pausedVelocity{0.0f, 0.0f, 0.0f};
    float speedDrag = 1;
    float moveToX = 0;
    float aiSPeed = 0;
    bool explodeSound = false;  // the crash sound is switched on (by the sound setting)

    // The knock-down routine is running (Attack until the crash).
    bool FallingDown() const { return fallDownActive_; }
    bool started() const { return started_; }

  private:
    void FindSceneObjects();
    void StepFallDown();
    void FreezeRotation(bool frozen);
    void SetBodyColliders(bool enabled);
    void ShowWreck();
    void HideWrecks();
    void PlayAnimator(std::string_view state);
    // The other rider's body behind a "bike_collider", or null (the player, or no rider).
    RobotController* OtherRobot(const Collider& other) const;
    float PlayerX() const;

    bool started_ = false;
    bool knockedByPlayer_ = false;
    bool fireStopped_ = true;  // the crash fire is not burning
    bool fallDownActive_ = false;
    int fallDownSteps_ = 0;      // waits completed by the knock-down routine
    double fallDownWakeAt_ = 0;  // game time the current wait ends
};

}  // namespace fr
