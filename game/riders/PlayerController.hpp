#pragma once
// The player's rider: the shared motion model driven by the finger. Each frame the finger's
// position becomes a target lane position (steering is relative: dragging moves the target,
// holding still keeps it), the finger state a target speed and spin. Around that it runs the
// first-race tutorial, collects pick-ups, knocks computer riders off on contact, rides the rainbow
// road in the sky, crashes, revives and finishes, shows a crown while first, drives the engine
// sound and leapfrogs the roadside scenery forward.
//
// The race controller, the track builder and the HUD are reached through the race context; any of
// them may be missing (a bare rider in a test), and then the rule that needs it is skipped.
#include <array>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/input/PointerSource.hpp"
#include "engine/math/Vec3.hpp"
#include "game/race/RoadItemType.hpp"
#include "game/riders/BikerBase.hpp"
#include "game/riders/CoinAudio.hpp"

namespace fr {

class RobotController;

class PlayerController : public BikerBase {
  public:
    // Pointer x is read against this width whatever the screen is (wider screens saturate).
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kLaneLimit = 4.5f;
    // Pick-ups that can be in their pick-up animation (or drawn by the magnet) at once.
    static constexpr int kMaxPickups = 128;

    // The tutorial overlay the front end draws: which of its parts are showing.
    struct TutorialOverlay {
        bool shown = false;
        std::array<bool, 4> guide{};  // guide1 ... guide4
        bool bg = true;
        bool bar = true;
        float progress = 1.0f;  // width of the progress bar, 0..1
        bool onTop = false;     // drawn above its siblings
        void ShowOnly(int guideIndex) {
            shown = true;
            guide.fill(false);
            guide[guideIndex] = true;
        }
    };

    // What the rider asks of the race camera; empty hooks are skipped.
    struct CameraHooks {
        std::function<void()> useGameCam;
        std::function<void()> useRainbowCam;
        std::function<void(float)> setFovMax;  // the main camera's field-of-view limit
        std::function<void(float)> shake;      // a jolt of 0..1 (a knock-out)
        std::function<void(float)> kick;       // a push back of 0..1 (a dash starts)
    };

    // The knock-out's slow motion: scale and length in frames.
    static constexpr float kKnockoutSlowScale = 0.35f;
    static constexpr int kKnockoutSlowFrames = 20;

    // `node` is a copy of the rider template ("Rider/PlayerRider"); its children are found by the
    // names the template fixes.
    PlayerController(RaceContext& ctx, Node& node);
    ~PlayerController() override;

    // ---- called by the race flow and the front end ----
    // First-frame set-up: tuning values, named children, contact registration. Runs by itself on
    // the first Update when nobody called it.
    void Start();
    void EnterGame();
    void setDethFalse(bool IsStart);
    void SetReviveReward();
    void setArrivalsEnd();
    void ResetAvatar();
    void toggleAudio();
    void toggleAudio(bool on);
    // Once per frame, first among the race objects.
    void Update();

    // ---- queries ----
    float getFuel() const { return dash_fuel; }
    float getPlayerZ() const { return GetPositionZ(); }
    Vec3 getPlayerPos() const;
    float currentSpeed() const { return motor_speed; }
    bool JumpTrigger() const { return jumpedThisStep_; }
    bool IsMousedown() const { return mousedown && !mousedownBefore_; }
    bool IsMouseUp() const { return !mousedown && mousedownBefore_; }
    float XMovement(bool down);
    void restart() {}

    // ---- the motion model's hooks ----
    void RainbowJump() override;
    void LandingCheck() override;
    void CancelSuperDashEffect() override;
    void StartDashEffect() override;
    void onJump() override;
    void onGround() override;
    void OnLand() override;
    void OnLanding(LandingResult result) override;
    void OnTouchBox() override;
    void playJetSound() override;
    void playJetSoundPerfect() override;
    void playBuffSound() override;
    void playExplodeSound() override;
    void Death() override;
    void ShowDashUI() override;
    void ShowPerfectDashUI() override;
    void Touchdown() override;
    void SpinCoin() override;
    void hitTrigger(Collider& other) override;

    void playPunchSound();
    void playBoxSound();
    void playCheerSound();

    // Rebuilds the stunt smoke of the equipped bike under the bike model's "RoundGas".
    void BindGas();
    // The race's coin magnet is on (the race controller's `useMagnet`).
    bool MagnetOn() const;

    // ---- scene objects (found in the template; any may be missing) ----
    Node* death = nullptr;
    Node* MotorModel = nullptr;
    Node* CrownObject = nullptr;
    Node* Rainbow_FX = nullptr;
    Node* PlayerDeathMotor = nullptr;
    Node* Crown = nullptr;  // "Crown_mesh_001" under MotorModel
    Node* playerAttackAnimator = nullptr;
    Node* motorAnimator = nullptr;
    Node* trail = nullptr;
    Node* trailParticle = nullptr;
    Node* RainbowRoad = nullptr;  // handed over by the track builder
    Node* MagnetEffect = nullptr;
    Node* DashMask = nullptr;  // the HUD's "BlackCover" overlay, when the front end has one
    Node* StuntGasPoint = nullptr;
    Node* StuntGas = nullptr;

    // ---- state (the design's names) ----
    float mouse_x = 540;
    float hspeed = 0;
    float ox = 0;
    bool mousedown_prev = false;
    bool mousedown = false;
    float x_mouse_old = 0;
    float x_mouse = 0;
    float x_mouse_diff = 0;
    bool bike_death = false;
    int tut_stage = 0;
    bool isLayStand = false;
    float tscale = 0;
    int coin_cd = -1;
    int coin_collected = 0;
    int diamond_cd = -1;
    int diamond_collected = 0;
    int stg3_cnt = 0;
    bool isRevivedReward = false;
    TutorialOverlay tut;
    float sndPitch = 0;
    bool luckyBox = false;
    bool debugLuckyBox = false;
    bool isHighEnd = false;
    bool RainbowMode = false;
    bool RainbowFall = false;
    float RainbowHeight = 200;
    float deltaTime = 0;

    // The rider animator's bool "is_stand" and the bike animator's current state.
    bool is_stand = false;
    const char* motorState = "Tilting";
    // The HUD's settings page is open: the finger counts as up (set by the front end).
    bool isShowSetting = false;
    // Scale of the HUD's fuel text (1.7 on a reward level).
    float NOSTextScale = 1;
    // The main camera's field-of-view limit as last set by the rider.
    float Fov_MaxParam = 105;
    bool dashMaskShown = false;
    // Graphics level is high (dash motion blur allowed); read at EnterGame.
    bool graphicsHigh = false;
    MotionBlur motionBlur;
    CameraHooks camera;

    // The pick-up bound to `item`, binding a free one when it has none; null when all are busy.
    CoinAudio* PickupFor(Node& item);
    // Pick-ups currently bound to an item.
    int BoundPickups() const;
    // Lets go of every item (their nodes may be rebuilt with the next track).
    void ReleasePickups();

    // The dash's wind streaks as last asked of the effects host (0: none).
    float speedLines() const { return speedLines_; }

    // This frame's finger, sampled once at the top of Update.
    const PointerState& finger() const { return finger_; }

  private:
    friend class CoinAudio;

    void FindSceneObjects();
    void ReadTemplateTuning();
    void ApplyTuning();
    void ReadFinger();
    float SteerTarget();
    float TargetSpin();
    void TutorialStep();
    void TutorialStageRules();
    void StandCrouchCheck();
    void CrownCheck();
    void EngineSound();
    // Wind streaks and the camera's kick while a dash runs; off when it ends.
    void DashFeel();
    void SetSpeedLines(float amount);
    // Now and then a coin ahead catches the light.
    void CoinGlints();
    // Shake, slow motion and sparks when the player knocks a rider down.
    void KnockoutFeel(const RobotController& robot);
    void Reports();
    void SceneryRecycle();
    void RainbowLandingCheck();
    void HitRider(Node& body);
    void PickUp(Node& item, RoadItemType kind);
    void SetDashMask(bool shown);
    void PlayOneShot(const char* sound);
    void ShortVibration();
    // An analytics event without properties (no allocation inside a frame).
    void Track(std::string_view event);
    void SetFovMax(float fov);
    void ResetFuelForStart();

    // The track builder's view, through one place.
    bool IsRewardLevel() const;
    float TrackLength() const;
    bool IsTutorial() const;
    bool Playing() const;
    RobotController* FindRobot(Node& body) const;

    void UpdatePickups();
    void MagnetScan();
    void Attract(Node& coin);

    std::array<CoinAudio, kMaxPickups> pickups_{};
    bool started_ = false;
    bool audioOn_ = true;
    bool engineOn_ = true;
    bool mousedownBefore_ = false;  // finger state at the start of this step
    bool jumpedThisStep_ = false;
    float dashMaskHideIn_ = -1;     // seconds until the dash overlay hides; < 0: nothing pending
    float fingerX_ = 0;             // pointer x of this step, in screen pixels
    PointerState finger_;           // this frame's snapshot of the finger
    bool dashMaskForward_ = false;  // the overlay's "BlackCover" animation was asked for
    bool pickupsFullReported_ = false;
    float speedLines_ = 0.0f;
    bool dashFeelOn_ = false;  // a dash was running last frame
    int glintIn_ = 0;          // frames until the next coin glint
    size_t glintNext_ = 0;     // where the search for a coin to glint goes on
    nlohmann::json noProperties_ = nlohmann::json::object();
};

}  // namespace fr
