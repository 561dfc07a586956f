#pragma once
// Turns the scene tree into per-shape lists of instances (model matrix, colour, glow) that the GL
// renderer draws with one instanced call per shape. Walking the tree skips inactive subtrees,
// and every primitive is tested against the view volume and the draw distance, so a long track
// costs only what is near the camera.
//
// Nodes that belong to effects (a "trail" or "particles" entry in their prefab extra, or a node
// the effects host follows) are handed to the effect listener instead of being drawn as they are:
// their look depends on whether their effect runs.
//
// Riders (the player's and the computer riders' root nodes) are also noted with where they stand,
// so each gets a blob shadow; the stage's backdrop is added chunk by chunk from the environment.
#include <array>
#include <cstddef>
#include <vector>

#include "app/gfx/CurvedWorld.hpp"
#include "app/gfx/ViewFrustum.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Backdrop.hpp"
#include "engine/scene/Primitive.hpp"

namespace fr {

class Node;

// Laid out as the GPU reads it: four matrix columns, the colour, then 1 for unlit (2 for unlit
// and faded by the radius of each vertex: the blob shadows).
struct InstanceData {
    float model[16];
    float color[4];
    float emissive;
};
static_assert(sizeof(InstanceData) == 21 * sizeof(float));

inline constexpr int kShapeCount = kPrimitiveShapeCount;

// A rider seen this frame: the root's world position and heading.
struct RiderMark {
    Vec3 position;
    float yaw = 0.0f;  // degrees about y
};

struct RenderBatches {
    std::array<std::vector<InstanceData>, kShapeCount> opaque;
    // Far solids of the round shapes, a few pixels across: drawn from the coarse meshes.
    std::array<std::vector<InstanceData>, kShapeCount> opaqueFar;
    std::array<std::vector<InstanceData>, kShapeCount> transparent;  // alpha below 1, drawn last
    std::vector<InstanceData> shadows;  // blob shadow discs, blended before the see-through ones
    std::vector<RiderMark> riders;
    size_t culled = 0;  // primitives thrown away

    void Clear();
    size_t Count() const;
    // `far` puts a solid round shape into `opaqueFar`; other shapes and see-through ones ignore it.
    void Add(PrimitiveShape shape, const Matrix4x4& model, Color color, bool emissive, bool far = false);
    void AddShadow(const Matrix4x4& model, Color color);
};

// What the camera sees this frame.
struct BatchView {
    ViewFrustum frustum;
    Vec3 eye;
    float maxDistance = 1000.0f;  // nothing further than this is drawn
    // Nothing whose bounding radius is below this fraction of its distance is drawn: it would
    // cover about a pixel (0.002 is a pixel's radius at 60 degrees over 580 pixels), yet costs
    // its whole mesh. 0 draws everything.
    float minAngularRadius = 0.0f;
    // The same for the parts of a rider (under a rider's root), usually larger: a far rider drops
    // its small parts (visor, pegs, levers) first, which cost a mesh each but read as nothing.
    float riderAngularRadius = 0.0f;
    // Solids whose bounding radius is below this fraction of their distance are drawn from the
    // coarse meshes. 0 draws every solid from the full ones (the previews).
    float coarseAngularRadius = 0.0f;
    // A rider's parts nearer the eye than this are left out: a rider riding through a camera that
    // holds still (the finish close-up) would otherwise fill the picture with one leg. 0 keeps them.
    float riderClearance = 0.0f;
    CurvedWorld bend;
    float time = 0.0f;  // seconds, for the little procedural motions (spinning coins)
};

class EffectNodeListener {
  public:
    virtual ~EffectNodeListener() = default;
    // True for nodes the listener follows although their prefab does not mark them.
    virtual bool Follows(const Node* node) const = 0;
    // The node is active and in the scene this frame.
    virtual void See(const Node& node) = 0;
};

class InstanceBatcher {
  public:
    // Appends everything visible under `root` (root included) to `out`.
    static void Collect(const Node& root, const BatchView& view, RenderBatches& out,
                        EffectNodeListener* effects = nullptr);
    // The backdrop chunks (and their pieces) within the view.
    static void CollectBackdrop(const Backdrop& backdrop, const BatchView& view, RenderBatches& out);
    // A blob shadow under every rider in `out.riders`; `skyRoadY` is the height of the road in the sky.
    static void AddRiderShadows(RenderBatches& out, float skyRoadY);
    // A prefab node drawn by the effects host rather than as it is.
    static bool IsEffectNode(const Node& node);
    // The root node of the player's or a computer rider.
    static bool IsRiderRoot(const Node& node);
    // Unit mesh -> world for one primitive of a node whose world matrix is `nodeWorld`.
    static Matrix4x4 PrimitiveMatrix(const Matrix4x4& nodeWorld, const Primitive& primitive);
    // Radius of the sphere around a unit mesh placed by `model`.
    static float BoundingRadius(const Matrix4x4& model);

  private:
    // Whether a sphere is drawn; `distance` gets how far its centre is from the eye.
    static bool Visible(const BatchView& view, Vec3 center, float radius, float minAngularRadius,
                        float& distance);
    // One primitive, if seen and at least `clearance` from the eye (its nearest side).
    static void AddSeen(const BatchView& view, RenderBatches& out, PrimitiveShape shape,
                        const Matrix4x4& model, Color color, bool emissive, float smallest, float clearance);
    static void Visit(const Node& node, const BatchView& view, RenderBatches& out,
                      EffectNodeListener* effects, bool inRider);
    static Matrix4x4 Animated(const Node& node, const Matrix4x4& world, float time);
};

}  // namespace fr
