#pragma once
// What the game asks of effects and animation: particle bursts, trails, animator states. The
// window's renderer makes them visible; headless runs record the requests so that tests can see
// what a rider did ("played Dash_001 on player").
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.hpp"

namespace fr {

class Node;

// One-shot bursts of particles at a point of the world, chosen by what happened there.
enum class FxBurst : int {
    LandingDust,     // a puff of dust where the wheels meet the road
    KnockoutSparks,  // sparks flying off a rider knocked down
    PerfectBurst,    // a bright ring of stars round a perfect landing
    FinishConfetti,  // confetti raining over the finish
    CoinSparkle,     // a glint where a coin was taken
};
inline constexpr int kFxBurstKinds = 5;

constexpr std::string_view ToString(FxBurst kind) {
    switch (kind) {
        case FxBurst::LandingDust:
            return "dust";
        case FxBurst::KnockoutSparks:
            return "sparks";
        case FxBurst::PerfectBurst:
            return "perfect";
        case FxBurst::FinishConfetti:
            return "confetti";
        case FxBurst::CoinSparkle:
            return "sparkle";
    }
    return "dust";
}

class FxHost {
  public:
    virtual ~FxHost() = default;
    // Starts (or restarts) a particle effect that lives on `effect`.
    virtual void PlayParticles(Node* effect) = 0;
    virtual void StopParticles(Node* effect) = 0;
    // Switches the emission of a trail (wheel marks, stunt smoke).
    virtual void SetTrailEmitting(Node* trail, bool emitting) = 0;
    // Plays the animator state `state` of the rig under `rig`.
    virtual void PlayAnimatorState(Node* rig, std::string_view state) = 0;
    // A burst of `kind` at the world point `at`. `amount` (0..1) is the share of the full burst:
    // the game asks for fewer particles on low graphics levels. Hosts that draw none ignore it.
    virtual void Burst(FxBurst /*kind*/, Vec3 /*at*/, float /*amount*/) {}
    // Streaks of wind rushing past `anchor` (the dashing rider) while `amount` (0..1) is above 0;
    // 0 stops them. Asked for on changes only, not every frame. The host reads `anchor` only while
    // it meets the node in the live scene.
    virtual void SetSpeedLines(Node* /*anchor*/, float /*amount*/) {}
    // A brief glint of light on a coin lying at `at` (asked for a few times a second).
    virtual void Glint(Vec3 /*at*/) {}
};

// Records every request; the headless default.
class RecordingFxHost : public FxHost {
  public:
    struct Request {
        std::string what;  // "particles", "stop", "trail-on", "trail-off", "animator", "burst",
                           // "speedlines"
        const Node* node;
        std::string state;  // the animator state, or the burst's kind ("dust", "sparks", ...)
        Vec3 at{0.0f, 0.0f, 0.0f};
        float amount = 0.0f;
    };
    void PlayParticles(Node* effect) override { Add("particles", effect, {}); }
    void StopParticles(Node* effect) override { Add("stop", effect, {}); }
    void SetTrailEmitting(Node* trail, bool emitting) override {
        Add(emitting ? "trail-on" : "trail-off", trail, {});
    }
    void PlayAnimatorState(Node* rig, std::string_view state) override {
        Add("animator", rig, std::string(state));
    }
    void Burst(FxBurst kind, Vec3 at, float amount) override {
        Add("burst", nullptr, std::string(ToString(kind)), at, amount);
    }
    void SetSpeedLines(Node* anchor, float amount) override { Add("speedlines", anchor, {}, {}, amount); }
    // Glints come several times a second all race long: counted, not listed, so that they never
    // crowd the record out.
    void Glint(Vec3) override { ++glints_; }
    int glints() const { return glints_; }

    const std::vector<Request>& requests() const { return requests_; }
    bool Played(std::string_view state) const {
        for (const auto& r : requests_)
            if (r.what == "animator" && r.state == state) return true;
        return false;
    }
    // Requests of one kind ("burst"), optionally only those with the given state ("dust").
    size_t Count(std::string_view what, std::string_view state = {}) const {
        size_t n = 0;
        for (const auto& r : requests_)
            if (r.what == what && (state.empty() || r.state == state)) ++n;
        return n;
    }
    void Clear() { requests_.clear(); }
    // Keeps the record bounded in long headless runs.
    void SetLimit(size_t limit) { limit_ = limit; }

  private:
    void Add(const char* what, const Node* node, std::string state, Vec3 at = {0.0f, 0.0f, 0.0f},
             float amount = 0.0f) {
        if (requests_.size() >= limit_) return;
        requests_.push_back({what, node, std::move(state), at, amount});
    }
    std::vector<Request> requests_;
    size_t limit_ = 4096;
    int glints_ = 0;
};

}  // namespace fr
