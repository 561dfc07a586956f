/*
 * Walks the scene tree and sorts its primitives into per-shape lists of instance data for drawing.
 * Collect starts the recursive Visit, which hands each primitive to AddSeen; that culls it or lets
 * RenderBatches::Add pick its list, and CollectBackdrop sends its pieces the same way. Visit also
 * notes the riders it meets, and AddRiderShadows reads those marks, so it has to run after
 * Collect. Collecting only appends, so Clear must come before a new frame is gathered.
 */
#include "app/gfx/InstanceBatcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/gfx/PrimitiveMesh.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/scene/Node.hpp"

namespace fr {

void RenderBatches::Clear() {
    for (auto& list : opaque) list.clear();
    for (auto& list : opaqueFar) list.clear();
    for (auto& list : transparent) list.clear();
    shadows.clear();
    riders.clear();
    culled = 0;
}

size_t RenderBatches::Count() const {
    size_t n = 0;
    for (const auto& list : opaque) n += list.size();
    for (const auto& list : opaqueFar) n += list.size();
    for (const auto& list : transparent) n += list.size();
    // Riders are left out: they are marks for placing shadows, not instances to draw.
    return n + shadows.size();
}

namespace {

InstanceData Instance(const Matrix4x4& model, Color color, float emissive) {
    InstanceData d;
    std::memcpy(d.model, model.data(), sizeof d.model);
    d.color[0] = color.r;
    d.color[1] = color.g;
    d.color[2] = color.b;
    d.color[3] = color.a;
    d.emissive = emissive;
    return d;
}

}  // namespace

void RenderBatches::Add(PrimitiveShape shape, const Matrix4x4& model, Color color, bool emissive, bool far) {
    // Alpha a hair below 1 still counts as opaque: 0.998 does, 0.99 does not.
    const bool seeThrough = color.a < 0.995f;
    // The coarse choice applies to opaque pieces only, and a far shape without a coarse mesh stays
    // in the full-detail list.
    auto& lists = seeThrough ? transparent : far && PrimitiveMesh::HasCoarse(shape) ? opaqueFar : opaque;
    lists[static_cast<size_t>(shape)].push_back(Instance(model, color, emissive ? 1.0f : 0.0f));
}

void RenderBatches::AddShadow(const Matrix4x4& model, Color color) {
    // The emissive slot holds 2 here, where Add writes 0 or 1, which marks the instance as a
    // shadow.
    shadows.push_back(Instance(model, color, 2.0f));
}

// Matches the exact node names; a rider root under another name would get no shadow and none of
// the rider limits in Visit.
bool InstanceBatcher::IsRiderRoot(const Node& node) {
    return node.name == "PlayerRider" || node.name == "AIRider";
}

// Also writes `distance`, measured to the bent position, whatever the answer; AddSeen goes on to
// use it.
bool InstanceBatcher::Visible(const BatchView& view, Vec3 center, float radius, float minAngularRadius,
                              float& distance) {
    const Vec3 seen = view.bend.Apply(center);
    distance = Vec3::Distance(seen, view.eye);
    // The sphere's nearest point must be within range, its size large enough for its distance, and
    // the sphere in the frustum. With a limit of 0.01, a radius of 0.5 is dropped beyond distance
    // 50.
    return distance - radius <= view.maxDistance && radius >= minAngularRadius * distance &&
           view.frustum.SphereVisible(seen, radius);
}

void InstanceBatcher::AddSeen(const BatchView& view, RenderBatches& out, PrimitiveShape shape,
                              const Matrix4x4& model, Color color, bool emissive, float smallest,
                              float clearance) {
    const float radius = BoundingRadius(model);
    float distance = 0.0f;
    if (!Visible(view, model.GetPosition(), radius, smallest, distance) || distance - radius < clearance) {
        ++out.culled;
        return;
    }
    // With a coarse limit of 0.02, a radius of 0.5 counts as far at distance 30 (0.5 < 0.6) but
    // not at 20 (0.5 > 0.4).
    const bool far = radius < view.coarseAngularRadius * distance;
    out.Add(shape, model, color, emissive, far);
}

void InstanceBatcher::CollectBackdrop(const Backdrop& backdrop, const BatchView& view, RenderBatches& out) {
    for (const BackdropChunk& chunk : backdrop.chunks) {
        float distance = 0.0f;
        // One test can reject a whole chunk, so its sphere must enclose all its pieces. No size
        // limit applies here, as small pieces are judged one by one below.
        if (!Visible(view, chunk.center, chunk.radius, 0.0f, distance)) {
            out.culled += chunk.pieces.size();
            continue;
        }
        for (const BackdropPiece& p : chunk.pieces)
            AddSeen(view, out, p.shape, p.model, p.color, p.emissive, view.minAngularRadius, 0.0f);
    }
}

void InstanceBatcher::AddRiderShadows(RenderBatches& out, float skyRoadY) {
    BlobShadowDisc disc;
    for (const RiderMark& r : out.riders) {
        // A rider for whom Place returns false gets no disc.
        if (BlobShadow::Place(r.position, r.yaw, BlobShadow::GroundBelow(r.position.y, skyRoadY), disc))
            out.AddShadow(disc.model, disc.color);
    }
}

// True for nodes with trail or particle data. Visit does not draw their visuals and only reports
// them to the listener.
bool InstanceBatcher::IsEffectNode(const Node& node) {
    if (!node.extra.is_object()) return false;
    return node.extra.contains("trail") || node.extra.contains("particles");
}

Matrix4x4 InstanceBatcher::PrimitiveMatrix(const Matrix4x4& nodeWorld, const Primitive& p) {
    const Quat rotation = p.rotation == Vec3::zero ? Quat::Identity() : Quat::FromEuler(p.rotation);
    return nodeWorld * Matrix4x4::TRS(p.offset, rotation, p.size);
}

float InstanceBatcher::BoundingRadius(const Matrix4x4& m) {
    // Half the diagonal of the unit box after the matrix: covers every unit mesh.
    const Vec3 x{m(0, 0), m(1, 0), m(2, 0)};
    // The columns are the edges of the unit box after the matrix. A plain scale of 3, 4 and 12
    // gives 0.5 * sqrt(9 + 16 + 144) = 6.5.
    const Vec3 y{m(0, 1), m(1, 1), m(2, 1)};
    const Vec3 z{m(0, 2), m(1, 2), m(2, 2)};
    return 0.5f * std::sqrt(x.SqrLength() + y.SqrLength() + z.SqrLength());
}

Matrix4x4 InstanceBatcher::Animated(const Node& node, const Matrix4x4& world, float time) {
    // The prefab's animation clips, played as small motions of the drawing only: the game's
    // transforms (and so physics and the headless game) stay as they are.
    const auto animator = node.extra.find("animator");
    // Prefab data may lack any of this: without an animator object, a text clip or a known clip
    // name, the node is drawn unmoved.
    if (animator == node.extra.end() || !animator->is_object()) return world;
    const auto clip = animator->find("clip");
    if (clip == animator->end() || !clip->is_string()) return world;
    const std::string& name = clip->get_ref<const std::string&>();
    // The motion is multiplied on the right, so it acts about the node's own origin and axes. Half
    // a turn per unit of time makes a full turn every 2.
    if (name == "spin")
        return world * Matrix4x4::TRS(Vec3::zero, Quat::FromEuler(0.0f, time * 180.0f, 0.0f), Vec3::one);
    if (name == "pulse") {
        // Swings the width and depth between 0.92 and 1.08 of their size; the height stays.
        const float s = 1.0f + 0.08f * std::sin(time * 6.0f);
        return world * Matrix4x4::TRS(Vec3::zero, Quat::Identity(), {s, 1.0f, s});
    }
    return world;
}

void InstanceBatcher::Collect(const Node& root, const BatchView& view, RenderBatches& out,
                              EffectNodeListener* effects) {
    // Visit tests the children before descending but not the node it is given, so the root is
    // checked here. An inactive node hides its whole subtree.
    if (!root.activeSelf()) return;
    Visit(root, view, out, effects, false);
}

void InstanceBatcher::Visit(const Node& node, const BatchView& view, RenderBatches& out,
                            EffectNodeListener* effects, bool inRider) {
    const bool effectNode = IsEffectNode(node);
    if (IsRiderRoot(node)) {
        // A by-value parameter, so the flag reaches everything below this node but not its
        // siblings.
        inRider = true;
        const Matrix4x4 world = node.LocalToWorld();
        // The third column is the direction the rider faces. atan2(x, z) gives yaw 0 along +z and
        // 90 along +x; the factor turns radians into degrees.
        const Vec3 ahead{world(0, 2), world(1, 2), world(2, 2)};
        out.riders.push_back({world.GetPosition(), std::atan2(ahead.x, ahead.z) * 57.2957795f});
    }
    // Comes before any culling, so the listener also hears of nodes out of view, and of nodes it
    // follows that carry no effect data.
    if (effects && (effectNode || effects->Follows(&node))) effects->See(node);
    if (!node.visuals.empty() && !effectNode) {
        const Matrix4x4 world =
            node.extra.is_object() ? Animated(node, node.LocalToWorld(), view.time) : node.LocalToWorld();
        // The stricter limit wins, so a rider's small parts can vanish sooner than equally small
        // scenery.
        const float smallest = std::max(view.minAngularRadius, inRider ? view.riderAngularRadius : 0.0f);
        const float clearance = inRider ? view.riderClearance : 0.0f;
        for (const Primitive& p : node.visuals)
            AddSeen(view, out, p.shape, PrimitiveMatrix(world, p), p.color, p.emissive, smallest, clearance);
    }
    for (const auto& child : node.children())
        if (child->activeSelf()) Visit(*child, view, out, effects, inRider);
}

}  // namespace fr
