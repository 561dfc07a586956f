#pragma once
// A finger that plays like a decent human: it reads the road ahead from the track builder's item
// list, steers toward coin rows, ramps and speed pads and away from boxes and explosives, keeps
// the finger down for speed, holds in the air to flip and lets go in time to land upright.
//
// `skill` (0..1) sets how far ahead it looks, how late it reacts, how exactly it times the
// release and how often its attention drifts. All its choices come from its own generator, seeded
// from the Game's, so a seed replays the same race.
#include <array>
#include <cstdint>

#include "engine/input/PointerSource.hpp"
#include "engine/random/Random.hpp"
#include "game/riders/input/TrackItemWindow.hpp"

namespace fr {

struct RaceContext;
class PlayerController;
class GameConfig;

class BotPointer : public PointerSource {
  public:
    static constexpr int kLanes = 6;
    static constexpr int kMaxDelay = 32;
    static constexpr int kMaxFlightFrames = 400;
    // Holds beyond the last frame's plan that are still tried, for rounding in the flight.
    static constexpr int kReplanSlack = 2;

    // Draws its seed from `seedSource` (the Game's generator).
    BotPointer(Random& seedSource, float skill, Vec2 screenSize = Vec2{1080, 1920});

    // The race the bot plays; its player, track and tuning are read every frame.
    void Attach(const RaceContext& ctx) { ctx_ = &ctx; }
    void SetSkill(float skill);
    float skill() const { return skill_; }

    PointerState Sample() override;
    Vec2 ScreenSize() const override { return screen_; }

    // ---- what the bot decided last (tests, debugging) ----
    float plannedX() const { return plannedX_; }
    // Frames it still means to hold in this jump (0: letting go).
    int plannedHoldFrames() const { return plannedHold_; }
    // Landing misalignment it expects for its plan, degrees.
    float expectedLanding() const { return expectedLanding_; }

    // Lane centres the bot steers to (the rider's target never leaves -4.5..4.5).
    static constexpr std::array<float, kLanes> kLaneX{-4.5f, -3.0f, -1.0f, 1.0f, 3.0f, 4.5f};

  private:
    struct Flight {
        float y, ySpeed, rotSpeed, rotAcc;
    };

    bool Playing() const;
    float ChooseLane(const PlayerController& player);
    void ScoreItems(const PlayerController& player, std::array<float, kLanes>& score) const;
    float DelayedLane(float lane);
    bool PlanFlight(const PlayerController& player);
    // Misalignment at touch-down when the finger stays down `holdFrames` more frames, then lets go.
    float LandingAfter(const PlayerController& player, Flight f, int holdFrames) const;
    float SpinTarget(const PlayerController& player, const Flight& f, bool down) const;
    static float FingerUpSpin(const GameConfig& c, float rotAcc);
    // One frame of flight with the finger down.
    Flight HeldFrame(const PlayerController& player, Flight f) const;
    void Steer(const PlayerController& player, float lane);
    PointerState Emit(bool held);

    const RaceContext* ctx_ = nullptr;
    Random rng_;
    float skill_ = 1.0f;
    Vec2 screen_;

    Vec2 position_;
    bool heldBefore_ = false;
    bool recentre_ = false;

    float plannedX_ = 0.0f;
    int lane_ = 2;
    std::array<float, kMaxDelay> laneHistory_{};
    int historyHead_ = 0;
    int historyFill_ = 0;
    int distractedFor_ = 0;

    bool inFlight_ = false;
    int lateRelease_ = 0;   // frames this jump's release comes late (sloppier hands)
    int releaseDelay_ = 0;  // countdown of the late release under way
    int plannedHold_ = 0;
    int lastPlan_ = -1;  // the hold planned the frame before, -1 when none landed inside the aim
    float expectedLanding_ = 0.0f;
    // Scratch for the flight plan: the state after each possible hold and where it lands.
    std::array<Flight, kMaxFlightFrames> flights_{};
    std::array<float, kMaxFlightFrames> landings_{};
    // The road items and coins sorted along the track, so a frame reads only those ahead.
    mutable TrackItemWindow itemWindow_;
};

}  // namespace fr
