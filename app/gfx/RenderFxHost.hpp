#pragma once
// The effects the game asks for, made visible in the window: particle effects become puffs that
// grow and fade, trails become ribbons of fading segments behind their node. Animator states are
// kept for whoever wants them but draw nothing of their own (the prefabs' spinning and pulsing
// clips are played by the batcher).
//
// The host never keeps reading a node the game may have destroyed: it only looks at nodes the
// batcher meets in the live scene during the frame's walk, and keeps plain positions otherwise.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/gfx/InstanceBatcher.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

class RenderFxHost : public FxHost, public EffectNodeListener {
  public:
    RenderFxHost() = default;

    // ---- FxHost ----
    void PlayParticles(Node* effect) override;
    void StopParticles(Node* effect) override;
    void SetTrailEmitting(Node* trail, bool emitting) override;
    void PlayAnimatorState(Node* rig, std::string_view state) override;

    // ---- EffectNodeListener (during the batcher's walk) ----
    bool Follows(const Node* node) const override;
    void See(const Node& node) override;

    // After the walk: moves the puffs and ribbons on by `seconds` and adds them to `out`.
    void Advance(float seconds, RenderBatches& out);

    size_t puffCount() const { return puffs_.size(); }
    // The last animator state asked of `rig` (empty when none).
    std::string AnimatorState(const Node* rig) const;

  private:
    struct Emitter {
        bool playing = false;
        bool burst = false;  // one-shot: a handful of puffs on the next sighting
        float rate = 0.0f;   // puffs per second while playing (0: one burst)
        float owed = 0.0f;
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
    };
    struct TrailPoint {
        Vec3 position;
        float age = 0.0f;
    };
    struct Trail {
        bool emitting = true;  // a trail node shown without being told anything leaves its ribbon
        bool seen = false;
        float time = 0.4f;
        float width = 0.15f;
        Color color{1.0f, 1.0f, 1.0f, 0.8f};
        std::deque<TrailPoint> points;
    };
    struct Puff {
        Vec3 position, velocity;
        float age = 0.0f, life = 0.6f, size = 0.3f;
        Color color;
    };

    Emitter& EmitterFor(const Node& node);
    Trail& TrailFor(const Node& node);
    void SpawnPuffs(const Node& node, Emitter& emitter, int count);
    void AdvanceTrail(Trail& trail, float seconds, RenderBatches& out) const;

    std::unordered_map<const Node*, Emitter> emitters_;
    std::unordered_map<const Node*, Trail> trails_;
    std::unordered_map<const Node*, std::string> animator_;
    std::vector<Puff> puffs_;
    float pendingSeconds_ = 0.0f;
    unsigned seed_ = 12345u;
};

}  // namespace fr
