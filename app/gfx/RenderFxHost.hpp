#pragma once
// The effects the game asks for, made visible in the window: particle effects become puffs that
// grow and fade, trails become ribbons of fading segments behind their node, bursts become dust,
// sparks, stars and confetti, and a dashing rider gets streaks of wind. Animator states are kept
// for whoever wants them but draw nothing of their own (the prefabs' spinning and pulsing clips
// are played by the batcher).
//
// Every particle lives in one fixed pool, so nothing is allocated per frame once the pool is warm,
// and each is drawn as an ordinary instance of a unit shape: the particles join the scene's
// instanced batches and cost no draw calls of their own.
//
// The host never keeps reading a node the game may have destroyed: it only looks at nodes the
// batcher meets in the live scene during the frame's walk, and keeps plain positions otherwise.
#include <array>
#include <deque>
#include <string>
#include <unordered_map>

#include "app/gfx/InstanceBatcher.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace fr {

class RenderFxHost : public FxHost, public EffectNodeListener {
  public:
    // Particles alive at once; a burst asked for while the pool is full is cut short.
    static constexpr size_t kMaxParticles = 640;

    RenderFxHost() = default;

    // ---- FxHost ----
    void PlayParticles(Node* effect) override;
    void StopParticles(Node* effect) override;
    void SetTrailEmitting(Node* trail, bool emitting) override;
    void PlayAnimatorState(Node* rig, std::string_view state) override;
    void Burst(FxBurst kind, Vec3 at, float amount) override;
    void SetSpeedLines(Node* anchor, float amount) override;
    void Glint(Vec3 at) override;

    // ---- EffectNodeListener (during the batcher's walk) ----
    bool Follows(const Node* node) const override;
    void See(const Node& node) override;

    // After the walk: moves the particles and ribbons on by `seconds` and adds them to `out`.
    void Advance(float seconds, RenderBatches& out);
    // Where the camera stands this frame: a trail fades out close to it, so a ribbon running back
    // under the chase camera never fills the view with a see-through slab.
    void SetEye(Vec3 eye) {
        eye_ = eye;
        eyeKnown_ = true;
    }

    // Particles alive (puffs, sparks, confetti, streaks).
    size_t puffCount() const { return live_; }
    size_t particleCount() const { return live_; }
    // The last animator state asked of `rig` (empty when none).
    std::string AnimatorState(const Node* rig) const;

  private:
    enum class Style : unsigned char { Puff, Spark, Star, Confetti, Streak, Glint };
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
        bool joined = false;  // a ribbon segment runs from here to the next older point
    };
    struct Trail {
        bool emitting = true;  // a trail node shown without being told anything leaves its ribbon
        bool seen = false;
        // The next point starts a new ribbon: the node was out of the scene or not emitting, so
        // joining it to the old points would lay a slab across wherever it went meanwhile.
        bool broken = true;
        Vec3 head{0.0f, 0.0f, 0.0f};  // where the node was seen last
        bool headLive = false;        // emitting when it was seen there
        float time = 0.4f;
        float width = 0.15f;
        Color color{1.0f, 1.0f, 1.0f, 0.8f};
        std::deque<TrailPoint> points;
    };
    struct Particle {
        Vec3 position, velocity;
        Vec3 size{0.2f, 0.2f, 0.2f};
        float age = 0.0f, life = 0.6f;
        float gravity = 0.0f;  // units per second squared, downwards
        float drag = 2.5f;     // share of the velocity lost per second
        float spin = 0.0f, spinRate = 0.0f;
        Color color;
        Style style = Style::Puff;
    };

    Emitter& EmitterFor(const Node& node);
    Trail& TrailFor(const Node& node);
    void SpawnPuffs(const Node& node, Emitter& emitter, int count);
    Particle* Spawn();
    float Random();  // -1..1
    void SpawnDust(Vec3 at, int count);
    void SpawnSparks(Vec3 at, int count);
    void SpawnStars(Vec3 at, int count);
    void SpawnConfetti(Vec3 at, int count);
    void SpawnSparkle(Vec3 at, int count);
    void SpawnStreaks(float seconds);
    void AdvanceTrail(Trail& trail, float seconds, RenderBatches& out) const;
    void AddTrailStrip(const Trail& trail, Vec3 from, Vec3 to, float age, RenderBatches& out) const;
    void AdvanceParticles(float seconds);
    void DrawParticle(const Particle& p, RenderBatches& out) const;
    void DrawParticle(const Particle& p, float near, RenderBatches& out) const;
    // 0 at `gone` world units from the camera or closer, 1 from `full` on (1 with no camera yet).
    float NearFade(Vec3 at, float gone, float full) const;

    std::unordered_map<const Node*, Emitter> emitters_;
    std::unordered_map<const Node*, Trail> trails_;
    std::unordered_map<const Node*, std::string> animator_;
    std::array<Particle, kMaxParticles> pool_{};
    size_t live_ = 0;  // pool_[0, live_) are alive
    // The dashing rider's wind: followed by pointer, read only while the walk meets it.
    const Node* speedAnchor_ = nullptr;
    float speedAmount_ = 0.0f;
    bool anchorSeen_ = false;
    Vec3 anchorPosition_{0.0f, 0.0f, 0.0f};
    float streaksOwed_ = 0.0f;
    float pendingSeconds_ = 0.0f;
    Vec3 eye_{0.0f, 0.0f, 0.0f};
    bool eyeKnown_ = false;
    unsigned seed_ = 12345u;
};

}  // namespace fr
