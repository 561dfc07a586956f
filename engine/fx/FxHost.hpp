#pragma once
// What the game asks of effects and animation: particle bursts, trails, animator states. The
// window's renderer makes them visible; headless runs record the requests so that tests can see
// what a rider did ("played Dash_001 on player").
#include <string>
#include <string_view>
#include <vector>

namespace fr {

class Node;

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
};

// Records every request; the headless default.
class RecordingFxHost : public FxHost {
  public:
    struct Request {
        std::string what;  // "particles", "stop", "trail-on", "trail-off", "animator"
        const Node* node;
        std::string state;
    };
    void PlayParticles(Node* effect) override { Add("particles", effect, {}); }
    void StopParticles(Node* effect) override { Add("stop", effect, {}); }
    void SetTrailEmitting(Node* trail, bool emitting) override {
        Add(emitting ? "trail-on" : "trail-off", trail, {});
    }
    void PlayAnimatorState(Node* rig, std::string_view state) override {
        Add("animator", rig, std::string(state));
    }

    const std::vector<Request>& requests() const { return requests_; }
    bool Played(std::string_view state) const {
        for (const auto& r : requests_)
            if (r.what == "animator" && r.state == state) return true;
        return false;
    }
    void Clear() { requests_.clear(); }
    // Keeps the record bounded in long headless runs.
    void SetLimit(size_t limit) { limit_ = limit; }

  private:
    void Add(const char* what, const Node* node, std::string state) {
        if (requests_.size() >= limit_) return;
        requests_.push_back({what, node, std::move(state)});
    }
    std::vector<Request> requests_;
    size_t limit_ = 4096;
};

}  // namespace fr
