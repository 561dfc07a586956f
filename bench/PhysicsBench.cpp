// Cost of one physics frame with a full field of 16 riders, on a short and on a long track.
// The two should be about equal: contacts and rays only look at the track near the riders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Node.hpp"

namespace fr {
namespace {

constexpr int kRiders = 16;
constexpr float kRowLength = 25.0f;
constexpr int kItemsPerRow = 5;
constexpr float kLoopLength = 4000.0f;  // riders ride the same stretch on both tracks

struct Track {
    Log log;
    PhysicsWorld world;
    Node root{"MapBox"};
    std::vector<Node*> riders;
    LayerMask boost = 0;
    LayerMask ground = 0;

    Node& Add(Node& parent, const char* name, Vec3 position, ColliderDesc desc, const char* layer) {
        Node* n = parent.AddChild(std::make_unique<Node>(name));
        n->SetPosition(position);
        n->collider = desc;
        n->layer = layer;
        return *n;
    }

    static PhysicsSettings Settings(int audit) {
        PhysicsSettings s;
        s.auditPerStep = audit;
        return s;
    }

    Track(int items, int audit) : world(log, Settings(audit)) {
        const int rows = items / kItemsPerRow;
        const float length = static_cast<float>(rows) * kRowLength;
        Node& road = Add(root, "Road_collisions", {0, 0, 0},
                         {ColliderShape::Box, {0, -0.5f, length / 2}, {12, 1, length}, false}, "Ground");
        (void)road;
        for (int r = 0; r < rows; ++r) {
            const float z = kRowLength * static_cast<float>(r) + 12.5f;
            for (int k = 0; k < kItemsPerRow; ++k) {
                const float x = 2.0f * static_cast<float>((r * 3 + k * 2) % 6) - 5.0f;
                switch ((r + k) % 4) {
                    case 0:
                        Add(root, "coin", {x, 0.5f, z}, {ColliderShape::Box, {}, {0.8f, 0.8f, 0.8f}, true},
                            "");
                        break;
                    case 1:
                        Add(root, "ramp", {x, 0.5f, z}, {ColliderShape::Wedge, {}, {2, 1, 4}, true},
                            "BoostPlatform");
                        break;
                    case 2: {
                        Node& box =
                            Add(root, "box", {x, 0.5f, z}, {ColliderShape::Box, {}, {1, 1, 1}, false}, "");
                        world.AddBody(box);
                        break;
                    }
                    default:
                        Add(root, "speed", {x, 0.05f, z}, {ColliderShape::Box, {}, {2, 0.1f, 3}, true}, "");
                        break;
                }
            }
        }
        world.AddFromNode(root);
        boost = world.layers().Mask({"BoostPlatform"});
        ground = world.layers().Mask({"Ground", "BoostPlatform"});
        for (int i = 0; i < kRiders; ++i) {
            Node& rider =
                Add(root, "rider", {static_cast<float>(i % 8) - 4.0f, 0.5f, 3.0f * static_cast<float>(i)},
                    {ColliderShape::Box, {}, {0.8f, 1, 1.5f}, false}, "");
            Collider& c = world.Add(rider, *rider.collider);
            world.SetReceiver(
                c, ContactHandlers{
                       .onTriggerEnter = [](Collider& other) { benchmark::DoNotOptimize(other.id()); },
                       .onCollisionEnter =
                           [this](Collider& other) {
                               if (Body* b = world.FindBody(other.node()))
                                   b->AddForce({0, 0, 60}, ForceMode::VelocityChange);
                           }});
            riders.push_back(&rider);
        }
    }

    // One frame as the riders drive it: move (leaning into a weave when `lean`, as riders steering
    // between lanes do, so every rider's solid is turned anew), cast the side ray (every rider) and
    // the two ground rays (the player), then the physics step.
    void Frame(bool lean) {
        ++frame;
        for (Node* r : riders) {
            Vec3 p = r->position();
            p.z += 0.6f;
            if (p.z > kLoopLength) p.z -= kLoopLength;
            if (lean) {
                const float weave = std::sin(0.05f * static_cast<float>(frame) + p.x);
                r->SetPositionAndRotation(p, Quat::FromEuler({0, -12.0f * weave, 9.0f * weave}));
            } else {
                r->SetPosition(p);
            }
            benchmark::DoNotOptimize(world.Raycast(p + Vec3{0.1f, 0.1f, -0.4f}, Vec3::right, 0.8f, boost));
        }
        const Vec3 player = riders.front()->position();
        benchmark::DoNotOptimize(world.Raycast(player + Vec3{0, 1, 0.5f}, Vec3::down, 2, ground));
        benchmark::DoNotOptimize(world.Raycast(player + Vec3{0, 1, -0.5f}, Vec3::down, 2, ground));
        world.Step(1.0f / 60.0f);
    }
    int frame = 0;
};

void BM_PhysicsFrame(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool lean = state.range(2) != 0;
    for (int i = 0; i < 120; ++i) track.Frame(lean);  // settle: first contacts, pushed boxes
    for (auto _ : state) track.Frame(lean);
    state.counters["colliders"] = static_cast<double>(track.world.colliderCount());
    state.counters["movingBodies"] = static_cast<double>(track.world.movingBodyCount());
}
// Arguments: items on the track, indexed colliders audited per step (16: the default), riders
// leaning (1) or riding straight (0).
BENCHMARK(BM_PhysicsFrame)
    ->ArgNames({"items", "audit", "lean"})
    ->Args({1000, 16, 0})
    ->Args({20000, 16, 0})
    ->Args({1000, 0, 0})
    ->Args({20000, 0, 0})
    ->Args({1000, 16, 1})
    ->Args({20000, 16, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fr
