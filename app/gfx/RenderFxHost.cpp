#include "app/gfx/RenderFxHost.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.hpp"

namespace fr {
namespace {

constexpr size_t kMaxPuffs = 600;
constexpr int kBurstPuffs = 10;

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
    return emitters_.count(node) > 0;
}

void RenderFxHost::See(const Node& node) {
    if (node.extra.is_object() && node.extra.contains("trail")) {
        Trail& t = TrailFor(node);
        t.seen = true;
        const Vec3 at = node.position();
        // Fast frame rates add no more segments than needed: a point every few centimetres.
        if (t.emitting && (t.points.empty() || Vec3::Distance(t.points.front().position, at) > 0.05f))
            t.points.push_front({at, 0.0f});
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

void RenderFxHost::SpawnPuffs(const Node& node, Emitter& emitter, int count) {
    const Vec3 at = node.position();
    auto random = [this] {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    for (int i = 0; i < count && puffs_.size() < kMaxPuffs; ++i) {
        Puff p;
        p.position = at + Vec3{random() * 0.2f, random() * 0.1f, random() * 0.2f};
        p.velocity = Vec3{random() * 1.5f, 0.8f + random() * 0.6f, random() * 1.5f};
        p.life = 0.45f + 0.25f * (random() + 1.0f);
        p.size = 0.18f + 0.08f * random();
        p.color = emitter.color;
        puffs_.push_back(p);
    }
}

void RenderFxHost::AdvanceTrail(Trail& t, float seconds, RenderBatches& out) const {
    for (TrailPoint& p : t.points) p.age += seconds;
    while (!t.points.empty() && t.points.back().age > t.time) t.points.pop_back();
    for (size_t i = 0; i + 1 < t.points.size(); ++i) {
        const Vec3 a = t.points[i].position, b = t.points[i + 1].position;
        const Vec3 along = b - a;
        const float length = along.Length();
        if (length < 1e-4f) continue;
        const float fade = 1.0f - t.points[i].age / t.time;
        // A flat strip lying along the segment, narrowing and fading with age.
        const Quat turn = Quat::LookRotation(along / length, Vec3::up);
        const Vec3 size{t.width * (0.3f + 0.7f * fade), 0.02f, length};
        out.Add(PrimitiveShape::Box, Matrix4x4::TRS((a + b) * 0.5f, turn, size),
                t.color.WithAlpha(t.color.a * fade), true);
    }
}

void RenderFxHost::Advance(float seconds, RenderBatches& out) {
    pendingSeconds_ = seconds;
    for (auto& [node, trail] : trails_) {
        // A trail whose node left the scene (hidden or destroyed) stops growing and fades away.
        AdvanceTrail(trail, seconds, out);
        trail.seen = false;
    }
    for (Puff& p : puffs_) {
        p.age += seconds;
        p.position += p.velocity * seconds;
        p.velocity *= std::max(0.0f, 1.0f - 2.5f * seconds);
    }
    puffs_.erase(std::remove_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.age >= p.life; }),
                 puffs_.end());
    for (const Puff& p : puffs_) {
        const float t = p.age / p.life;
        const float size = p.size * (1.0f + 1.5f * t);
        out.Add(PrimitiveShape::Sphere, Matrix4x4::TRS(p.position, Quat::Identity(), Vec3::one * size),
                p.color.WithAlpha(p.color.a * (1.0f - t)), true);
    }
}

}  // namespace fr
