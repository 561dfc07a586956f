#include "app/gfx/RenderFxHost.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.hpp"

namespace fr {
namespace {

constexpr int kBurstPuffs = 10;
// Particles of each burst at its full amount.
constexpr int kDustCount = 14;
constexpr int kSparkCount = 20;
constexpr int kStarCount = 28;
constexpr int kConfettiCount = 90;
constexpr int kSparkleCount = 8;
// Wind streaks per second at full amount, and how far ahead of the rider they appear: the rider
// rides through them, so they stand still in the world and live only a moment.
constexpr float kStreakRate = 60.0f;
// Further than a rider travels between two frames even at a slow frame rate: a trail point this far
// from the last one is a jump, not a move.
constexpr float kMaxTrailStep = 6.0f;
constexpr float kTrailPointSpacing = 0.35f;
// Trails fade out towards the camera: gone this close, whole from this far (world units).
constexpr float kTrailNearGone = 3.0f;
constexpr float kTrailNearFull = 12.0f;
// Particles fade out right at the lens the same way: a spark flying past the camera would
// otherwise fill the sky as a plank of colour. The player's own dust stays whole.
constexpr float kParticleNearGone = 1.0f;
constexpr float kParticleNearFull = 3.5f;
constexpr float kStreakAheadMin = 6.0f;
constexpr float kStreakAheadMax = 16.0f;

const Color kConfettiColors[] = {{1.0f, 0.3f, 0.35f, 1.0f},  {1.0f, 0.85f, 0.2f, 1.0f},
                                 {0.3f, 0.8f, 1.0f, 1.0f},   {0.45f, 1.0f, 0.45f, 1.0f},
                                 {0.95f, 0.45f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

// Effects without a colour of their own get one by what they are called.
Color DefaultColor(const std::string& name) {
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("death") || has("Death")) return {1.0f, 0.55f, 0.2f, 0.85f};
    if (has("key") || has("Treasure")) return {1.0f, 0.86f, 0.25f, 0.85f};
    if (has("buff")) return {0.35f, 0.9f, 1.0f, 0.8f};
    if (has("FallDown")) return {0.75f, 0.7f, 0.62f, 0.8f};
    return {0.92f, 0.92f, 0.95f, 0.8f};
}

Color ColorField(const nlohmann::json& object, Color fallback) {
    const auto it = object.find("color");
    if (it == object.end() || !it->is_string()) return fallback;
    const auto parsed = Color::FromHtml(it->get<std::string>());
    return parsed ? parsed->WithAlpha(fallback.a) : fallback;
}

float NumberField(const nlohmann::json& object, const char* key, float fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

RenderFxHost::Emitter& RenderFxHost::EmitterFor(const Node& node) {
    auto [it, added] = emitters_.try_emplace(&node);
    if (added) {
        it->second.color = DefaultColor(node.name);
        if (const auto p = node.extra.find("particles");
            node.extra.is_object() && p != node.extra.end() && p->is_object()) {
            it->second.rate = std::max(0.0f, NumberField(*p, "rate", 0.0f));
            it->second.color = ColorField(*p, it->second.color);
        }
    }
    return it->second;
}

RenderFxHost::Trail& RenderFxHost::TrailFor(const Node& node) {
    auto [it, added] = trails_.try_emplace(&node);
    if (added) {
        Trail& t = it->second;
        if (const auto p = node.extra.find("trail");
            node.extra.is_object() && p != node.extra.end() && p->is_object()) {
            t.time = std::clamp(NumberField(*p, "time", t.time), 0.05f, 3.0f);
            t.width = std::clamp(NumberField(*p, "width", t.width), 0.01f, 3.0f);
        }
        if (!node.visuals.empty()) t.color = node.visuals.front().color.WithAlpha(0.8f);
    }
    return it->second;
}

void RenderFxHost::PlayParticles(Node* effect) {
    if (!effect) return;
    Emitter& e = EmitterFor(*effect);
    e.playing = true;
    if (e.rate <= 0.0f) e.burst = true;
}

void RenderFxHost::StopParticles(Node* effect) {
    if (!effect) return;
    const auto it = emitters_.find(effect);
    if (it != emitters_.end()) it->second.playing = false;
}

void RenderFxHost::SetTrailEmitting(Node* trail, bool emitting) {
    if (!trail) return;
    TrailFor(*trail).emitting = emitting;
}

void RenderFxHost::PlayAnimatorState(Node* rig, std::string_view state) {
    if (rig) animator_[rig] = std::string(state);
}

std::string RenderFxHost::AnimatorState(const Node* rig) const {
    const auto it = animator_.find(rig);
    return it != animator_.end() ? it->second : std::string();
}

bool RenderFxHost::Follows(const Node* node) const {
    return (speedAnchor_ && node == speedAnchor_) || emitters_.count(node) > 0;
}

void RenderFxHost::See(const Node& node) {
    if (&node == speedAnchor_) {
        anchorSeen_ = true;
        anchorPosition_ = node.position();
    }
    if (node.extra.is_object() && node.extra.contains("trail")) {
        Trail& t = TrailFor(node);
        t.seen = true;
        const Vec3 at = node.position();
        if (!t.emitting) {
            t.broken = true;
        } else if (t.points.empty() || t.broken ||
                   Vec3::Distance(t.points.front().position, at) > kTrailPointSpacing) {
            // However fast the frames come, a point every few decimetres: a ribbon costs a strip
            // per point, and the head segment keeps it attached to its node in between. A jump
            // further than a rider goes in a frame (a respawn, the road in the sky) starts anew.
            const bool joined = !t.broken && !t.points.empty() &&
                                Vec3::Distance(t.points.front().position, at) <= kMaxTrailStep;
            t.points.push_front({at, 0.0f, joined});
            t.broken = false;
        }
        t.head = at;
        t.headLive = t.emitting;
    }
    const bool particleNode = node.extra.is_object() && node.extra.contains("particles");
    if (!particleNode && !emitters_.count(&node)) return;
    Emitter& e = EmitterFor(node);
    if (e.burst) {
        SpawnPuffs(node, e, kBurstPuffs);
        e.burst = false;
        e.playing = false;  // a burst plays once
    } else if (e.playing && e.rate > 0.0f) {
        e.owed += e.rate * pendingSeconds_;
        const int n = static_cast<int>(e.owed);
        e.owed -= static_cast<float>(n);
        SpawnPuffs(node, e, n);
    }
}

float RenderFxHost::Random() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

RenderFxHost::Particle* RenderFxHost::Spawn() {
    if (live_ >= kMaxParticles) return nullptr;
    Particle& p = pool_[live_++];
    p = Particle{};
    return &p;
}

void RenderFxHost::SpawnPuffs(const Node& node, Emitter& emitter, int count) {
    const Vec3 at = node.position();
    for (int i = 0; i < count; ++i) {
        Particle* p = Spawn();
        if (!p) return;
        p->position = at + Vec3{Random() * 0.2f, Random() * 0.1f, Random() * 0.2f};
        p->velocity = Vec3{Random() * 1.5f, 0.8f + Random() * 0.6f, Random() * 1.5f};
        p->life = 0.45f + 0.25f * (Random() + 1.0f);
        p->size = Vec3::one * (0.18f + 0.08f * Random());
        p->color = emitter.color;
    }
}

void RenderFxHost::SpawnDust(Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
        Particle* p = Spawn();
        if (!p) return;
        // A flat ring pushed out along the road, a little more to the sides than up.
        const float a = Random() * 3.14159265f;
        const Vec3 out{std::cos(a), 0.0f, std::sin(a)};
        p->position = at + out * 0.3f + Vec3{0.0f, 0.05f, 0.0f};
        p->velocity = out * (2.0f + 1.5f * Random()) + Vec3{0.0f, 0.6f + 0.4f * Random(), 0.0f};
        p->life = 0.55f + 0.2f * Random();
        p->size = Vec3::one * (0.22f + 0.06f * Random());
        const float shade = 0.08f * Random();
        p->color = {0.82f + shade, 0.74f + shade, 0.62f + shade, 0.7f};
        p->drag = 3.0f;
    }
}

void RenderFxHost::SpawnSparks(Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
        Particle* p = Spawn();
        if (!p) return;
        p->style = Style::Spark;
        p->position = at + Vec3{Random() * 0.2f, Random() * 0.2f, Random() * 0.2f};
        p->velocity = Vec3{Random() * 6.0f, 2.5f + 3.0f * (Random() + 1.0f), Random() * 6.0f};
        p->life = 0.35f + 0.12f * (Random() + 1.0f);
        p->size = {0.05f, 0.05f, 0.35f};
        p->gravity = 14.0f;
        p->drag = 0.8f;
        p->color = Random() > 0.0f ? Color{1.0f, 0.85f, 0.3f, 1.0f} : Color{1.0f, 0.5f, 0.15f, 1.0f};
    }
}

void RenderFxHost::SpawnStars(Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
        Particle* p = Spawn();
        if (!p) return;
        // An even ring flying out flat, with a little jitter so it does not look drawn by rule.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count) + 0.1f * Random();
        const Vec3 out{std::cos(a), 0.0f, std::sin(a)};
        p->style = Style::Star;
        p->position = at + Vec3{0.0f, 0.4f, 0.0f};
        p->velocity = out * (5.0f + 0.8f * Random()) + Vec3{0.0f, 1.2f + 0.5f * Random(), 0.0f};
        p->life = 0.6f + 0.1f * Random();
        p->size = Vec3::one * 0.16f;
        p->drag = 2.2f;
        p->spinRate = 360.0f * Random();
        p->color = i % 2 == 0 ? Color{0.45f, 0.95f, 1.0f, 1.0f} : Color{1.0f, 0.9f, 0.35f, 1.0f};
    }
}

void RenderFxHost::SpawnConfetti(Vec3 at, int count) {
    constexpr int kColors = static_cast<int>(sizeof kConfettiColors / sizeof kConfettiColors[0]);
    for (int i = 0; i < count; ++i) {
        Particle* p = Spawn();
        if (!p) return;
        p->style = Style::Confetti;
        p->position = at + Vec3{Random() * 4.0f, 1.0f + Random() * 1.0f, Random() * 3.0f};
        p->velocity = Vec3{Random() * 2.5f, 3.0f + 2.0f * Random(), Random() * 2.0f};
        p->life = 2.2f + 0.6f * Random();
        p->size = {0.14f, 0.012f, 0.09f};
        p->gravity = 2.2f;
        p->drag = 1.2f;
        p->spin = 180.0f * Random();
        p->spinRate = 540.0f * Random();
        p->color = kConfettiColors[i % kColors];
    }
}

void RenderFxHost::SpawnSparkle(Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
        Particle* p = Spawn();
        if (!p) return;
        p->style = Style::Star;
        p->position = at + Vec3{Random() * 0.25f, Random() * 0.25f, Random() * 0.25f};
        p->velocity = Vec3{Random() * 1.8f, 1.2f + Random(), Random() * 1.8f};
        p->life = 0.35f + 0.1f * Random();
        p->size = Vec3::one * 0.1f;
        p->spinRate = 400.0f;
        p->color = {1.0f, 0.92f, 0.45f, 1.0f};
    }
}

void RenderFxHost::Burst(FxBurst kind, Vec3 at, float amount) {
    if (!(amount > 0.0f)) return;
    amount = std::min(amount, 1.0f);
    auto share = [amount](int full) { return std::max(1, static_cast<int>(std::lround(full * amount))); };
    switch (kind) {
        case FxBurst::LandingDust:
            SpawnDust(at, share(kDustCount));
            break;
        case FxBurst::KnockoutSparks:
            SpawnSparks(at, share(kSparkCount));
            break;
        case FxBurst::PerfectBurst:
            SpawnStars(at, share(kStarCount));
            break;
        case FxBurst::FinishConfetti:
            SpawnConfetti(at, share(kConfettiCount));
            break;
        case FxBurst::CoinSparkle:
            SpawnSparkle(at, share(kSparkleCount));
            break;
    }
}

void RenderFxHost::Glint(Vec3 at) {
    // A cross of light a little in front of the coin's face, flashing up and away.
    for (const Vec3 size : {Vec3{0.75f, 0.05f, 0.05f}, Vec3{0.05f, 0.75f, 0.05f}}) {
        Particle* p = Spawn();
        if (!p) return;
        p->style = Style::Glint;
        p->position = at + Vec3{0.12f, 0.15f, -0.1f};
        p->life = 0.22f;
        p->drag = 0.0f;
        p->size = size;
        p->color = {1.0f, 0.97f, 0.8f, 1.0f};
    }
}

void RenderFxHost::SetSpeedLines(Node* anchor, float amount) {
    speedAmount_ = anchor ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    speedAnchor_ = speedAmount_ > 0.0f ? anchor : nullptr;
    anchorSeen_ = false;
}

void RenderFxHost::SpawnStreaks(float seconds) {
    streaksOwed_ += kStreakRate * speedAmount_ * seconds;
    while (streaksOwed_ >= 1.0f) {
        streaksOwed_ -= 1.0f;
        Particle* p = Spawn();
        if (!p) return;
        // Round the rider's line of travel, never through the rider or the camera's view of it.
        const float a = Random() * 3.14159265f;
        const float r = 1.6f + 1.8f * (Random() + 1.0f) * 0.5f;
        const float ahead = kStreakAheadMin + (kStreakAheadMax - kStreakAheadMin) * (Random() + 1.0f) * 0.5f;
        p->style = Style::Streak;
        p->position = anchorPosition_ + Vec3{std::cos(a) * r, 0.9f + std::sin(a) * r * 0.6f, ahead};
        p->velocity = Vec3{0.0f, 0.0f, -8.0f};
        p->drag = 0.0f;
        p->life = 0.28f;
        p->size = {0.06f, 0.06f, 3.0f};
        p->color = {1.0f, 1.0f, 1.0f, 0.6f};
    }
}

void RenderFxHost::AdvanceTrail(Trail& t, float seconds, RenderBatches& out) const {
    for (TrailPoint& p : t.points) p.age += seconds;
    while (!t.points.empty() && t.points.back().age > t.time) t.points.pop_back();
    // From the node as it is seen this frame to the newest point, then along the points.
    if (t.headLive && t.seen && !t.points.empty())
        AddTrailStrip(t, t.head, t.points.front().position, 0.0f, out);
    for (size_t i = 0; i + 1 < t.points.size(); ++i) {
        if (!t.points[i].joined) continue;
        AddTrailStrip(t, t.points[i].position, t.points[i + 1].position, t.points[i].age, out);
    }
}

void RenderFxHost::AddTrailStrip(const Trail& t, Vec3 a, Vec3 b, float age, RenderBatches& out) const {
    const Vec3 along = b - a;
    const float length = along.Length();
    if (length < 1e-4f) return;
    const float fade = std::max(0.0f, 1.0f - age / t.time);
    const float near = NearFade((a + b) * 0.5f, kTrailNearGone, kTrailNearFull);
    if (near <= 0.0f) return;
    // A flat strip lying along the segment, narrowing and fading with age: the old end, which
    // runs back under the chase camera, is nearly gone so the ribbon never reads as a slab.
    const Quat turn = Quat::LookRotation(along / length, Vec3::up);
    const Vec3 size{t.width * (0.3f + 0.7f * fade), 0.02f, length};
    out.Add(PrimitiveShape::Box, Matrix4x4::TRS((a + b) * 0.5f, turn, size),
            t.color.WithAlpha(t.color.a * fade * fade * near), true);
}

void RenderFxHost::AdvanceParticles(float seconds) {
    for (size_t i = 0; i < live_;) {
        Particle& p = pool_[i];
        p.age += seconds;
        if (p.age >= p.life) {
            // Dead: the last live particle takes its slot.
            p = pool_[--live_];
            continue;
        }
        p.velocity.y -= p.gravity * seconds;
        p.position += p.velocity * seconds;
        p.velocity *= std::max(0.0f, 1.0f - p.drag * seconds);
        p.spin += p.spinRate * seconds;
        ++i;
    }
}

float RenderFxHost::NearFade(Vec3 at, float gone, float full) const {
    if (!eyeKnown_) return 1.0f;
    return std::clamp((Vec3::Distance(at, eye_) - gone) / (full - gone), 0.0f, 1.0f);
}

void RenderFxHost::DrawParticle(const Particle& p, RenderBatches& out) const {
    const float near = NearFade(p.position, kParticleNearGone, kParticleNearFull);
    if (near <= 0.0f) return;
    DrawParticle(p, near, out);
}

void RenderFxHost::DrawParticle(const Particle& p, float near, RenderBatches& out) const {
    const float t = p.age / p.life;
    switch (p.style) {
        case Style::Puff: {
            const float size = p.size.x * (1.0f + 1.5f * t);
            out.Add(PrimitiveShape::Sphere, Matrix4x4::TRS(p.position, Quat::Identity(), Vec3::one * size),
                    p.color.WithAlpha(p.color.a * (1.0f - t) * near), true);
            break;
        }
        case Style::Spark: {
            // Stretched along the way it flies, shrinking as it cools.
            const float speed = p.velocity.Length();
            const Quat turn =
                speed > 1e-3f ? Quat::LookRotation(p.velocity / speed, Vec3::up) : Quat::Identity();
            const float k = 1.0f - t;
            out.Add(
                PrimitiveShape::Box,
                Matrix4x4::TRS(p.position, turn, {p.size.x * k, p.size.y * k, p.size.z * (0.3f + 0.7f * k)}),
                p.color.WithAlpha(k * near), true);
            break;
        }
        case Style::Star: {
            // Pops up quickly, then shrinks away.
            const float grow = t < 0.2f ? t / 0.2f : 1.0f - (t - 0.2f) / 0.8f;
            out.Add(PrimitiveShape::Box,
                    Matrix4x4::TRS(p.position, Quat::FromEuler(45.0f, p.spin, 45.0f),
                                   p.size * (0.3f + 0.9f * grow)),
                    p.color.WithAlpha(0.95f * (1.0f - t * t) * near), true);
            break;
        }
        case Style::Glint: {
            const float flash = std::sin(t * 3.14159265f);
            out.Add(PrimitiveShape::Box,
                    Matrix4x4::TRS(p.position, Quat::FromEuler(0.0f, 0.0f, 20.0f), p.size * flash),
                    p.color.WithAlpha(0.9f * flash * near), true);
            break;
        }
        case Style::Confetti: {
            const float fade = t > 0.8f ? (1.0f - t) / 0.2f : 1.0f;
            out.Add(PrimitiveShape::Box,
                    Matrix4x4::TRS(p.position, Quat::FromEuler(p.spin, p.spin * 0.7f, p.spin * 0.3f), p.size),
                    p.color.WithAlpha(fade), false);
            break;
        }
        case Style::Streak: {
            const float fade = t < 0.3f ? t / 0.3f : (1.0f - t) / 0.7f;
            out.Add(PrimitiveShape::Box, Matrix4x4::TRS(p.position, Quat::Identity(), p.size),
                    p.color.WithAlpha(p.color.a * fade * near), true);
            break;
        }
    }
}

void RenderFxHost::Advance(float seconds, RenderBatches& out) {
    pendingSeconds_ = seconds;
    for (auto& [node, trail] : trails_) {
        // A trail whose node left the scene (hidden or destroyed) stops growing and fades away.
        AdvanceTrail(trail, seconds, out);
        if (!trail.seen) trail.broken = true;
        trail.seen = false;
    }
    AdvanceParticles(seconds);
    // The wind blows only while its rider is in the scene this frame.
    if (speedAmount_ > 0.0f && anchorSeen_) SpawnStreaks(seconds);
    anchorSeen_ = false;
    for (size_t i = 0; i < live_; ++i) DrawParticle(pool_[i], out);
}

}  // namespace fr
