#pragma once
// How the engine tone answers the ride: two synthesised loops of the same engine, a dull
// throttle-off rumble and a bright open-throttle growl, are crossfaded by the load, and their
// shared pitch rises with speed. In the air the throttle closes: the load, the pitch and the
// level fall back, and come up again quickly on landing. Every value glides towards its target
// (quicker up than down), so a frame's jump in speed never reaches the speaker as a step.
// Platform-free: the audio host turns the values into source gains and pitch.
namespace fr {

class EngineMixer {
  public:
    // Time constants of the glides, in seconds.
    static constexpr float kRiseSeconds = 0.08f;
    static constexpr float kFallSeconds = 0.25f;
    // The pitch at standstill and at full speed, as a factor on the rider's own engine pitch.
    static constexpr float kLowPitch = 0.85f;
    static constexpr float kHighPitch = 1.15f;
    // What is left of the pitch and of the level while airborne.
    static constexpr float kAirPitch = 0.88f;
    static constexpr float kAirGain = 0.7f;
    // The load with the throttle shut in the air.
    static constexpr float kAirLoad = 0.1f;

    // speed01 is the rider's speed as a share of full speed (clamped to 0..1; NaN reads as 0).
    void SetLoad(float speed01, bool airborne);
    // Glides every value towards its target over `seconds` (negative or non-finite count as 0).
    void Update(float seconds);
    // Jumps to the targets at once (a new race).
    void Snap();

    float speed() const { return speed_; }
    bool airborne() const { return airborne_; }
    // 0..1: the bright loop's share of the mix.
    float load() const { return load_; }
    // The factor on the engine pitch.
    float pitchScale() const { return pitch_; }
    // 0..1: the engine's overall level.
    float gain() const { return gain_; }
    // The two loops' gains: a plain crossfade, since both loops share their harmonics' phases
    // and so add up like one tone whose brightness moves between them.
    float idleGain() const { return gain_ * (1.0f - load_); }
    float loadGain() const { return gain_ * load_; }

  private:
    float TargetLoad() const;
    float TargetPitch() const;
    float TargetGain() const;

    float speed_ = 0.5f;
    bool airborne_ = false;
    float load_ = TargetLoad();
    float pitch_ = TargetPitch();
    float gain_ = TargetGain();
};

}  // namespace fr
