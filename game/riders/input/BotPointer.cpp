#include "game/riders/input/BotPointer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {

constexpr float kCentre = 540.0f;
constexpr float kEdgeMargin = 40.0f;
// Items on another road level (the track below the rainbow road, or the sky above) are ignored.
constexpr float kLevelBand = 20.0f;
// Below this height a rider falling from the rainbow road rights itself.
constexpr float kLowRainbowHeight = 27.0f;

float Fold(float degrees) {
    const float a = Mathf::Repeat(degrees, 360.0f);
    return a > 180.0f ? 360.0f - a : a;
}

}  // namespace

BotPointer::BotPointer(Random& seedSource, float skill, Vec2 screenSize)
    : rng_(seedSource.NextU64()), screen_(screenSize), position_{kCentre, screenSize.y * 0.3f} {
    SetSkill(skill);
}

void BotPointer::SetSkill(float skill) {
    skill_ = Mathf::Clamp(std::isfinite(skill) ? skill : 1.0f, 0.0f, 1.0f);
}

bool BotPointer::Playing() const {
    return ctx_ && ctx_->player && ctx_->gameManager && ctx_->gameManager->gameState == GameState::playing;
}

PointerState BotPointer::Sample() {
    if (!Playing()) {
        inFlight_ = false;
        return Emit(false);
    }
    const PlayerController& player = *ctx_->player;
    if (recentre_) {
        // Put the finger down again in the middle of the screen: the drag starts afresh.
        recentre_ = false;
        position_.x = kCentre;
        return Emit(true);
    }
    const bool hold = PlanFlight(player);
    plannedX_ = DelayedLane(ChooseLane(player));
    if (hold) Steer(player, plannedX_);
    if (recentre_) return Emit(false);
    return Emit(hold);
}

PointerState BotPointer::Emit(bool held) {
    PointerState s;
    s.held = held;
    s.position = position_;
    s.pressedThisFrame = held && !heldBefore_;
    s.releasedThisFrame = !held && heldBefore_;
    heldBefore_ = held;
    return s;
}

// ---------------------------------------------------------------- steering

float BotPointer::ChooseLane(const PlayerController& player) {
    // Attention drifts now and then: the bot keeps its lane without looking.
    if (distractedFor_ > 0) {
        --distractedFor_;
        return kLaneX[lane_];
    }
    if (rng_.Value() < (1.0f - skill_) * 0.01f) distractedFor_ = rng_.Range(20, 51);

    std::array<float, kLanes> score{};
    ScoreItems(player, score);
    const float x = player.GetPositionX();
    int best = lane_;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < kLanes; ++i) {
        float s = score[i] - 1.5f * std::fabs(kLaneX[i] - x);
        if (i == lane_) s += 3.0f;  // no dithering between equal lanes
        if (s > bestScore) {
            bestScore = s;
            best = i;
        }
    }
    lane_ = best;
    return kLaneX[lane_];
}

void BotPointer::ScoreItems(const PlayerController& player, std::array<float, kLanes>& score) const {
    const LevelManager* level = ctx_->levelManager;
    if (!level) return;
    const Vec3 me = player.getPlayerPos();
    const float speed = std::max(player.motor_speed, 0.5f);
    const float horizon = speed * (40.0f + 50.0f * skill_);
    const float road = player.RainbowMode ? player.RainbowHeight : 0.0f;
    // A ramp throws the rider over what lies just behind it.
    std::array<float, kLanes> flownUntil{};
    flownUntil.fill(-std::numeric_limits<float>::infinity());
    float nearest = me.z;
    if (!player.is_onground) {
        // In the air only what lies beyond the touch-down matters.
        float y = me.y - road, ys = player.y_speed;
        int frames = 0;
        while (y > 0.0f && frames < kMaxFlightFrames) {
            y += ys;
            ys = std::max(ys - player.gravity, -player.FallLimit);
            ++frames;
        }
        nearest = me.z + speed * static_cast<float>(frames) - 3.0f;
    }

    // The cheap test of where an item lies comes before walking up its parents to see whether it
    // shows, and its kind is read last.
    auto consider = [&](const Node& item, auto kindOf) {
        const Vec3 p = item.position();
        const float dz = p.z - me.z;
        if (dz < -0.5f || dz > horizon || p.z < nearest || std::fabs(p.y - road) > kLevelBand) return;
        if (!item.activeInHierarchy()) return;
        const RoadItemType kind = kindOf(item);
        const float near = 1.0f / (1.0f + dz / 40.0f);
        for (int i = 0; i < kLanes; ++i) {
            const float off = std::fabs(kLaneX[i] - p.x);
            if (p.z < flownUntil[i] && off < 1.4f) continue;
            switch (kind) {
                case RoadItemType::box:
                case RoadItemType::explosion:
                case RoadItemType::rainbowExplosion:
                    if (off < 1.4f) score[i] -= 100.0f * near * (off < 0.8f ? 1.5f : 1.0f);
                    break;
                case RoadItemType::obstacle:
                case RoadItemType::rainbowObstacle:
                case RoadItemType::rainbow:
                    if (off < 0.6f) {
                        score[i] += 25.0f * near;
                        flownUntil[i] = p.z + speed * 80.0f;
                    }
                    break;
                case RoadItemType::speed:
                    if (off < 0.8f) score[i] += 15.0f * near;
                    break;
                case RoadItemType::coin:
                    if (off < 0.7f) score[i] += 3.0f * near;
                    break;
                case RoadItemType::diamond:
                    if (off < 0.7f) score[i] += 8.0f * near;
                    break;
                case RoadItemType::key:
                case RoadItemType::TreasureChest:
                    if (off < 0.7f) score[i] += 10.0f * near;
                    break;
                default:
                    break;
            }
        }
    };
    auto ownKind = [](const Node& item) { return RoadItem::TypeOf(item); };
    auto always = [](RoadItemType kind) { return [kind](const Node&) { return kind; }; };
    // Only the items about the stretch the test below keeps are looked at, with a margin for the
    // rounding of that test: the scores come out as if every item had been tested.
    const float slack = 1.0f + (std::fabs(me.z) + std::fabs(horizon)) * 1e-5f;
    const float from = std::max(me.z - 0.5f - slack, nearest);
    const TrackItemWindow::Lists lists{&level->roadItemList, &level->coinList};
    itemWindow_.ForEachNear(lists, from, me.z + horizon + slack, [&](int list, const Node& item) {
        if (list == 0) {
            consider(item, ownKind);
        } else {
            consider(item, always(RoadItemType::coin));
        }
    });
    if (level->keyResIns) consider(*level->keyResIns, always(RoadItemType::key));
    if (level->chestResIns) consider(*level->chestResIns, always(RoadItemType::TreasureChest));
    for (const Node* layout : level->rewardGoldItemList) {
        if (!layout || !layout->activeInHierarchy()) continue;
        // Anything else in a layout counts for nothing, like an item of no kind.
        for (const auto& piece : layout->children())
            consider(*piece, [](const Node& n) {
                return RoadItem::Is(n, RoadItemType::coin) ? RoadItemType::coin : RoadItemType::none;
            });
    }
}

float BotPointer::DelayedLane(float lane) {
    // A slower player acts on what it saw a few frames ago.
    const int delay = std::min(static_cast<int>(std::lround((1.0f - skill_) * 20.0f)), kMaxDelay - 1);
    laneHistory_[historyHead_] = lane;
    historyHead_ = (historyHead_ + 1) % kMaxDelay;
    historyFill_ = std::min(historyFill_ + 1, kMaxDelay);
    const int back = std::min(delay, historyFill_ - 1);
    return laneHistory_[(historyHead_ - 1 - back + kMaxDelay) % kMaxDelay];
}

void BotPointer::Steer(const PlayerController& player, float lane) {
    if (!heldBefore_) return;  // the press itself only starts the drag
    const GameConfig& c = ctx_->config;
    float dt = ctx_->clock.deltaTime();
    if (!(dt > 0.0f)) dt = Clock::FixedStep;
    // Pixels of drag that move the rider's target by one unit this frame.
    const float unitsPerPixel = 9.0f / PlayerController::kReferenceWidth * dt * c.lateralSpeed;
    if (!(unitsPerPixel > 0.0f)) return;
    const float maxDrag = 40.0f + 80.0f * skill_;
    float drag = Mathf::Clamp((lane - player.tg_x) / unitsPerPixel, -maxDrag, maxDrag);
    if (skill_ < 1.0f) drag += rng_.Range(-1.0f, 1.0f) * (1.0f - skill_) * 6.0f;
    const float x = position_.x + drag;
    const float right = std::min(screen_.x, PlayerController::kReferenceWidth) - kEdgeMargin;
    if (x < kEdgeMargin || x > right) {
        // Out of room: lift the finger on the ground and start again in the middle.
        if (player.is_onground) recentre_ = true;
        position_.x = Mathf::Clamp(x, kEdgeMargin, right);
        return;
    }
    position_.x = x;
}

// ---------------------------------------------------------------- flips

bool BotPointer::PlanFlight(const PlayerController& player) {
    if (player.is_onground) {
        inFlight_ = false;
        plannedHold_ = 0;
        return true;  // on the ground the finger stays down: full speed
    }
    if (!inFlight_) {
        inFlight_ = true;
        lateRelease_ = rng_.Range(0, static_cast<int>((1.0f - skill_) * 12.0f) + 1);
        releaseDelay_ = -1;
        lastPlan_ = -1;
    }
    if (player.RainbowMode) {
        // Up to the rainbow road: spin for fuel on the way up, the rider rights itself above it
        // and a landing up there never crashes.
        plannedHold_ = player.y_speed > 0.0f ? 1 : 0;
        return plannedHold_ > 0;
    }
    if (releaseDelay_ >= 0) {
        // Already letting go (late by the hands' sloppiness).
        if (releaseDelay_ > 0) --releaseDelay_;
        return releaseDelay_ > 0;
    }

    const GameConfig& c = ctx_->config;
    const float perfect = c.perfectLandAngle * player.SuitBonus(SuitAddType::perfactLandAngel);
    const float normal = c.normalLandAngle * player.SuitBonus(SuitAddType::landAngel);
    // A good hand aims well inside the perfect window; a weaker one settles for a normal landing.
    const float aim = skill_ >= 0.5f ? perfect * (0.5f + 0.3f * (1.0f - skill_)) : normal * 0.8f;

    // Where the rider would be after k more frames with the finger down, up to the touch-down.
    int count = 0;
    Flight f{player.GetPositionY(), player.y_speed, player.rot_speed, player.stunt_rot_acc};
    for (int k = 0; k < kMaxFlightFrames; ++k) {
        flights_[count++] = f;
        f = HeldFrame(player, f);
        if (f.y <= 0.0f) break;
    }
    // The plan is the longest hold that still lands inside the aim, so look from the longest hold
    // back: the first one found is the answer, and short landings from late releases cost little.
    // The flight follows the plan of the frame before, so holds longer than that plan (one frame
    // on, with a little slack for rounding) still miss the aim: start the search there. Without
    // this a long flight costs a whole flight's simulation per possible hold, every frame.
    const int start = lastPlan_ >= 0 ? std::min(count - 1, lastPlan_ + kReplanSlack) : count - 1;
    int best = -1;
    float bestM = 0.0f;
    for (int k = start; k >= 0; --k) {
        landings_[k] = LandingAfter(player, flights_[k], 0);
        if (landings_[k] < aim) {
            best = k;
            bestM = landings_[k];
            break;
        }
    }
    lastPlan_ = best;
    if (best < 0) {
        // Nothing lands inside the aim: the hold with the smallest misalignment, shortest first.
        for (int k = start + 1; k < count; ++k) landings_[k] = LandingAfter(player, flights_[k], 0);
        best = 0;
        float safestM = std::numeric_limits<float>::infinity();
        for (int k = 0; k < count; ++k) {
            if (landings_[k] < safestM) {
                safestM = landings_[k];
                best = k;
            }
        }
        bestM = safestM;
    }
    plannedHold_ = best;
    expectedLanding_ = bestM;
    if (best > 0) return true;
    releaseDelay_ = lateRelease_;
    return releaseDelay_ > 0;
}

BotPointer::Flight BotPointer::HeldFrame(const PlayerController& player, Flight f) const {
    f.rotSpeed += (SpinTarget(player, f, true) - f.rotSpeed) * player.rotLerp;
    f.rotAcc += f.rotSpeed;
    f.y += f.ySpeed;
    f.ySpeed = std::max(f.ySpeed - player.gravity, -player.FallLimit);
    return f;
}

float BotPointer::LandingAfter(const PlayerController& player, Flight f, int holdFrames) const {
    // The bot runs this for many holds every airborne frame, so the tuning is read once here.
    const GameConfig& c = ctx_->config;
    const bool rightsItself = player.RainbowFall;
    const float rotLerp = player.rotLerp;
    const float gravity = player.gravity;
    const float fallLimit = player.FallLimit;
    for (int t = 0; t < kMaxFlightFrames; ++t) {
        float target;
        if (rightsItself && f.y < kLowRainbowHeight) {
            target = SpinTarget(player, f, t < holdFrames);
        } else if (t < holdFrames) {
            target = c.touchSpinSpeed;
        } else {
            target = FingerUpSpin(c, f.rotAcc);
        }
        f.rotSpeed += (target - f.rotSpeed) * rotLerp;
        f.rotAcc += f.rotSpeed;
        f.y += f.ySpeed;
        f.ySpeed = std::max(f.ySpeed - gravity, -fallLimit);
        if (f.y <= 0.0f) break;
    }
    return Fold(f.rotAcc);
}

float BotPointer::SpinTarget(const PlayerController& player, const Flight& f, bool down) const {
    // Falling back from the rainbow road the rider turns itself upright near the track.
    if (player.RainbowFall && f.y < kLowRainbowHeight) {
        const float b = std::fmod(f.rotAcc, 360.0f);
        return 360.0f - b > 0.01f ? (360.0f - b) * 0.12f : 0.0f;
    }
    return down ? ctx_->config.touchSpinSpeed : FingerUpSpin(ctx_->config, f.rotAcc);
}

float BotPointer::FingerUpSpin(const GameConfig& c, float rotAcc) {
    const float a = Mathf::Repeat(rotAcc, 360.0f);
    const float folded = a > 180.0f ? 360.0f - a : a;  // Fold(rotAcc), without wrapping twice
    if (folded > c.correctionAngle)
        return (a > 0.0f && a < 180.0f) ? -c.correctionSpinSpeed : c.correctionSpinSpeed;
    return c.offTouchSpinSpeed;
}

}  // namespace fr
