#pragma once
// The motion model every rider shares, the player's and the computer riders' alike. It is not a
// physics simulation: the owner moves the rider once per frame through BikerMovement and
// AirRotate, every step scaled by the time scale, so speeds are world units per frame and spin
// rates degrees per frame. The ground is y = 0; ramp triggers launch the rider, gravity brings it
// back, and the spin angle at touch-down decides between a perfect dash, a normal dash and a crash.
//
// The rider's node sits directly under the race root, which never moves, so its local position is
// its world position and ray hits can be compared with it directly.
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/physics/PhysicsLayers.hpp"
#include "game/riders/DashType.hpp"
#include "game/riders/FlipType.hpp"
#include "game/riders/feel/BikeAnimator.hpp"
#include "game/riders/feel/FeelSettings.hpp"

namespace fr {

struct RaceContext;
class Node;
class Collider;
class GameConfig;
struct CompetitionRecord;
enum class GameState : int32_t;
enum class RoadItemType : int32_t;
enum class SuitAddType : int;

class BikerBase {
  public:
    // The camera's motion blur as the rider sees it: the dash switches it, the camera draws it.
    struct MotionBlur {
        bool enabled = false;
        float amount = 0.0f;
    };

    // Where a ground ray met the track, for the slow player's terrain following.
    struct Contact {
        Vec3 point;
        bool hit = false;
    };

    // How a touch-down went, for its effects and sounds.
    // Touch: off the road a frame or two; Hop: a short jump, not judged.
    enum class LandingResult { Touch, Hop, Normal, Dash, Perfect, Crash };

    BikerBase(RaceContext& ctx, Node& node);
    virtual ~BikerBase();
    BikerBase(const BikerBase&) = delete;
    BikerBase& operator=(const BikerBase&) = delete;

    RaceContext& ctx;
    Node* node;  // the rider's root

    // ---- fields, in the design's order ----
    bool IsAI = false;
    Node* dash_FX = nullptr;
    Node* buff_FX = nullptr;
    Node* buff_FX2 = nullptr;
    Node* blue_burner = nullptr;
    Node* red_burner = nullptr;
    Node* dust = nullptr;
    Node* FallDown_FX = nullptr;
    float speedLerp = 0.0005f;
    float rotLerp = 0.05f;
    Node* ani = nullptr;  // the rider's animator rig
    Node* keyBuff_FX = nullptr;
    Node* TreasureChestBuff_FX = nullptr;
    Node* lean_obj = nullptr;
    Node* rot_obj = nullptr;
    Vec3 cameraFinishPos{1.85f, 3.0f, -2.1f};
    Vec3 cameraFinishRot{40.0f, -40.0f, 0.0f};
    Vec3 cameraStartPos{1.25f, 2.3f, -2.9f};
    Vec3 cameraStartRot{27.0f, -21.0f, 0.0f};
    Vec3 previousPosition{0.0f, 0.0f, 0.0f};
    float y_speed = 0;
    float x_speed = 0;
    float z_speed = 0;
    float motor_speed = 0;
    bool is_onground = false;
    bool is_onground_prev = false;
    float tg_x = 0;
    float gravity = 0;
    float fuel_consume = 0;
    float buff_fuel = 0;
    float buff_rate = 0;
    float rot_speed = 0;
    float tg_rot_speed = 0;
    int jump_frames = 0;
    float dash_fuel = 0;
    float stunt_rot_acc = 0;
    DashType dash_type = DashType::NO_DASH;
    DashType dash_type_prev = DashType::NO_DASH;
    float speed_drag = 1;
    int stunt_type = 0;  // a FlipType
    int spins_old = 0;
    Vec3 hit_box_velocity{0.0f, 0.0f, 0.0f};
    MotionBlur* blur = nullptr;
    Vec3 damageVelocity{0.0f, 0.0f, 0.0f};
    Vec3 front_point{0.0f, 0.0f, 0.5f};
    Vec3 rear_point{0.0f, 0.0f, -0.5f};
    GameConfig* conf = nullptr;  // the context's tuning object unless the owner says otherwise
    float x_diff = 0;
    Node* turboParent = nullptr;
    float FallLimit = 0;
    float AirDrag = 0;
    int UndeadClock = 0;

    // Where the race state and the race record come from: the race controller's unless the owner
    // (or a test) points them elsewhere.
    const GameState* raceState = nullptr;
    CompetitionRecord* record = nullptr;

    // This rider's own debug switches ("player triple speed", "at most one turn in the air"), for
    // tests; the game's debug settings switch them for the player too. Only the player reads them.
    bool debugTripleSpeed = false;
    bool debugOneTurnInAir = false;
    bool TripleSpeed() const;
    bool OneTurnInAir() const;

    // ---- virtual operations, in slot order ----
    virtual void LerpRotationX(float target, float factor);
    virtual void LerpRotationY(float target, float factor);
    virtual void LerpRotationZ(float target, float factor);
    virtual float GetRotationX() const;
    virtual float GetRotationY() const;
    virtual float GetRotationZ() const;
    virtual void SetRotationX(double degrees);
    virtual void SetRotationY(double degrees);
    virtual void SetRotationZ(double degrees);
    virtual float GetPositionX() const;
    virtual float GetPositionY() const;
    virtual float GetPositionZ() const;
    virtual void SetPosition(Vec2 xy);
    virtual void SetPosition(Vec3 position);
    virtual void UpdateRotation();
    virtual float jumpForce();
    virtual void RainbowJump();
    virtual float GetSpeedFactor() const;
    virtual float GetSpeedRate() const;
    virtual void CancelSuperDashEffect() {}
    virtual void NormalLandingCheck();
    virtual void LandingCheck();
    virtual void StartDashEffect() {}
    virtual void onJump() {}
    virtual void onGround() {}
    virtual void OnLand() {}
    virtual void OnTouchBox() {}
    virtual void playJetSound() {}
    virtual void playJetSoundPerfect() {}
    virtual void playBuffSound() {}
    virtual void playExplodeSound() {}
    virtual void Death() {}
    virtual void ShowDashUI() {}
    virtual void ShowPerfectDashUI() {}
    virtual void Touchdown() {}
    virtual void SpinCoin() {}
    virtual void hitTrigger(Collider& other);
    // After every judged touch-down and every hop: dust and squash where the player can see them.
    virtual void OnLanding(LandingResult result);

    // ---- non-virtual operations ----
    // Where a ray straight down meets the track, `zOffset` along the bike (the player only).
    Contact ContactPoint(float zOffset);
    void TerrainAdapt();
    // Target ground speed for this frame.
    float BikerSpeed(bool fingerDown);
    // Target spin speed for this frame; charges dash fuel while the finger spins the rider.
    float BikerRotSpeed(bool fingerDown);
    void AirRotate(float targetRotSpeed);
    void Jump();
    void LerpX(float target, float rate);
    bool sideHit();
    // One frame of motion. `trail` and `trailParticles` may be null.
    void BikerMovement(float targetX, float targetSpeed, Node* trail, Node* trailParticles);
    void Stunt(float angle);
    bool LandTrigger() const { return is_onground && !is_onground_prev; }
    void calcFuelConsume();
    void LandingJudge();
    // Contacts from the physics world; they act only while the race is running.
    void OnTriggerEnter(Collider& other);
    void OnCollisionEnter(Collider& other);
    // Riders further than this behind or ahead of the player are out of sight: no effects or
    // animation are worked out for them.
    static constexpr float kSeenBehind = 15.0f;
    static constexpr float kSeenAhead = 90.0f;
    // The wheels, lean, tuck and squash of this rider's model (bound by whoever builds the model).
    BikeAnimator animator;
    // The touches of feel the graphics level allows (the player's are read at each race start).
    FeelSettings feel;
    // Which frames a rival's animation takes (see Animate).
    void SpreadAnimation(bool odd) { animateOdd_ = odd; }
    // The rider can be seen from the player's camera (the player always).
    bool NearPlayer() const;

    // Spin of this jump off upright, 0-180.
    float AngleDiff() const;
    float XFlipDiff() const;
    float YFlipDiff() const;

    // ---- wiring ----
    // Makes `collider` the rider's contact receiver (the first collider on or below the rider's
    // node when none is given). False when there is none to register.
    bool RegisterContacts();
    bool RegisterContacts(Collider& collider);
    void UnregisterContacts();
    // The suit bonus of one kind for the player; 1 (no bonus) for computer riders and missing kinds.
    float SuitBonus(SuitAddType type) const;
    // Trail switches that remember their state, so a frame only asks the effects host for changes.
    void SetTrailEmitting(Node* trail, bool emitting);
    void SetTrailParticlesPlaying(Node* particles, bool playing);

  protected:
    // Misalignment of an accumulated spin from upright, 0-180.
    static float FoldAngle(float degrees);
    bool IsPlayer() const { return !IsAI; }
    bool RacePlaying() const;
    CompetitionRecord* Record() const;
    const GameConfig& Config() const { return *conf; }
    // Z of the player's rider; false when the race has no player rider.
    bool PlayerZ(float& z) const;
    // The kind of road item `other` belongs to, and the node that carries it.
    static RoadItemType RoadItemOf(const Collider& other, Node** carrier);
    static void Show(Node* object, bool visible);
    // An analytics event by name, through the race controller's analytics hook.
    void LogEvent(std::string_view event);
    // The model's animation for this frame, when the rider is in sight.
    void Animate();
    // One ground frame's share of turning `n` back to upright.
    static void SettleTowardUpright(Node& n);

  private:
    Collider* receiver_ = nullptr;
    const Node* receiverNode_ = nullptr;
    LayerMask platformMask_ = 0;
    LayerMask groundMask_ = 0;
    Node* trailState_ = nullptr;
    bool trailEmitting_ = false;
    Node* particlesState_ = nullptr;
    bool particlesPlaying_ = false;
    bool animateOdd_ = false;
    // The knock-back's decay per frame for the last time scale seen: the scale is the same nearly
    // every frame, so the power is worked out only when it changes.
    float decayScale_ = std::numeric_limits<float>::quiet_NaN();  // none seen yet
    float decay_ = 1.0f;
};

}  // namespace fr
