// The contact pass sorts colliders out on loose bounds read off the node's matrix and builds a
// moving rider's solid only when something is near. Whatever it skips must be what the exact test
// would have refused, and the loose bounds must follow every move, turn, rescale and teleport.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Node.hpp"

namespace fr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool Holds(const Aabb& outer, const Aabb& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
           outer.max.x >= inner.max.x && outer.max.y >= inner.max.y && outer.max.z >= inner.max.z;
}

// Loose bounds may be larger than the solid's, never smaller; for a box only by a hair (a turned
// wedge's are its whole box's, which its missing corners leave larger).
void ExpectLooseHoldsExact(const Collider& c, const std::string& what) {
    const Aabb loose = c.LooseBounds();  // read before the solid is rebuilt: the matrix path
    const Aabb exact = c.WorldShape().bounds();
    EXPECT_TRUE(Holds(loose, exact)) << what;
    const Vec3 slack = (loose.size() - exact.size()) * 0.5f;
    if (c.shape() == ShapeKind::Box) {
        const float allowed =
            1e-3f + 1e-4f * std::max({std::fabs(exact.min.z), std::fabs(exact.max.z), 1.0f});
        EXPECT_LE(std::max({slack.x, slack.y, slack.z}), allowed) << what;
    }
    // Once the solid is current the exact bounds come back unchanged.
    EXPECT_EQ(c.LooseBounds().min, exact.min) << what;
    EXPECT_EQ(c.LooseBounds().max, exact.max) << what;
}

TEST(ColliderLooseBounds, FollowEveryMoveTurnRescaleAndTeleportOfTheNodeOrItsParents) {
    Log log;
    log.SetCapture(true);
    PhysicsWorld world{log};
    Node root{"Race"};
    Node* rider = root.AddChild(std::make_unique<Node>("rider"));
    Node* body = rider->AddChild(std::make_unique<Node>("CharacterCollider"));
    body->SetLocalPosition({0, 0.6f, 0.1f});
    Collider& box =
        world.Add(*body, ColliderDesc{ColliderShape::Box, {0, 0.1f, 0.2f}, {0.8f, 1.2f, 1.9f}, false});
    Collider& wedge =
        world.Add(*body, ColliderDesc{ColliderShape::Wedge, {0.3f, 0, -0.4f}, {2.0f, 0.7f, 3.0f}, true});
    ExpectLooseHoldsExact(box, "as laid");

    struct Move {
        const char* what;
        void (*apply)(Node& rider, Node& body);
    };
    const Move moves[] = {
        {"driven along",
         [](Node& r, Node&) {
             r.SetLocalPosition(r.localPosition() + Vec3{0.2f, 0, 0.9f});
         }},
        {"leaning",
         [](Node& r, Node&) {
             r.SetLocalEulerAngles({0, -12, 17});
         }},
        {"flipping",
         [](Node&, Node& b) {
             b.SetLocalEulerAngles({143, 0, 0});
         }},
        {"spun round",
         [](Node&, Node& b) {
             b.SetLocalEulerAngles({33, 211, -75});
         }},
        {"teleported far",
         [](Node& r, Node&) {
             r.SetLocalPosition({-4.5f, 3, 18000});
         }},
        {"rescaled",
         [](Node& r, Node&) {
             r.SetLocalScale({1.5f, 0.5f, 2});
         }},
        {"squashed flat",
         [](Node&, Node& b) {
             b.SetLocalScale({1, 0, 1});
         }},
        {"revived",
         [](Node& r, Node& b) {
             r.SetLocalPositionAndRotation({0, 0, 250}, Quat::Identity());
             r.SetLocalScale(Vec3::one);
             b.SetLocalScale(Vec3::one);
             b.SetLocalRotation(Quat::Identity());
         }},
    };
    for (const Move& m : moves) {
        m.apply(*rider, *body);
        ExpectLooseHoldsExact(box, m.what);
        ExpectLooseHoldsExact(wedge, std::string(m.what) + " (wedge)");
    }
    // The race root itself moving carries everything below it.
    root.SetLocalEulerAngles({0, 30, 0});
    root.SetLocalPosition({7, 0, -3});
    ExpectLooseHoldsExact(box, "root moved");
    ExpectLooseHoldsExact(wedge, "root moved (wedge)");
}

// Receivers and carried colliders placed anew every step, turned and scaled at random among static
// items; with no path sweep every contact is a plain overlap of two solids, so the world must report
// exactly the pairs whose solids overlap.
TEST(ContactBroadPhase, ContactsAreExactlyThePairsWhoseSolidsOverlap) {
    Log log;
    log.SetCapture(true);
    PhysicsSettings settings;
    settings.sweepLimit = 0.0f;  // every move counts as a placement: no path between steps
    PhysicsWorld world{log, settings};
    Node root{"Track"};
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> across(-4.0f, 4.0f);
    std::uniform_real_distribution<float> height(0.0f, 2.0f);
    std::uniform_real_distribution<float> along(0.0f, 30.0f);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> scale(0.3f, 2.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    struct Thing {
        Node* node;
        Collider* collider;
    };
    std::vector<Thing> statics, movers, receivers;
    std::map<const Collider*, std::set<const Collider*>> heard;
    auto make = [&](const std::string& name, bool trigger, ColliderShape shape) {
        Node* n = root.AddChild(std::make_unique<Node>(name));
        n->SetLocalPosition({across(rng), height(rng), along(rng)});
        n->SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
        Collider& c =
            world.Add(*n, ColliderDesc{shape, {0, 0.2f, 0}, {scale(rng), scale(rng), scale(rng)}, trigger});
        return Thing{n, &c};
    };
    for (int i = 0; i < 30; ++i)
        statics.push_back(make("item" + std::to_string(i), i % 3 == 0,
                               i % 4 == 0 ? ColliderShape::Wedge : ColliderShape::Box));
    for (int i = 0; i < 4; ++i) {
        movers.push_back(make("box" + std::to_string(i), false, ColliderShape::Box));
        world.AddBody(*movers.back().node).SetKinematic(true);  // moved by its owner every step
    }
    for (int i = 0; i < 8; ++i) {
        receivers.push_back(make("rider" + std::to_string(i), i % 2 == 0, ColliderShape::Box));
        Collider* self = receivers.back().collider;
        auto on = [&heard, self](Collider& o) { heard[self].insert(&o); };
        auto off = [&heard, self](Collider& o) { heard[self].erase(&o); };
        world.SetReceiver(*self, ContactHandlers{on, off, on, off});
    }
    auto place = [&](Thing& t) {
        t.node->SetLocalPositionAndRotation({across(rng), height(rng), along(rng)},
                                            Quat::FromEuler({angle(rng), angle(rng), angle(rng)}));
        t.node->SetLocalScale({scale(rng), scale(rng), scale(rng)});
    };

    std::vector<const Collider*> everything;
    for (const auto* list : {&statics, &movers, &receivers})
        for (const Thing& t : *list) everything.push_back(t.collider);
    int contacts = 0;
    for (int step = 0; step < 1500; ++step) {
        for (Thing& t : receivers) place(t);
        for (Thing& t : movers) place(t);
        if (step % 5 == 0) {
            Thing& t = statics[static_cast<size_t>(step) % statics.size()];
            place(t);
            world.MarkMoved(*t.node);
        }
        if (step % 7 == 0) {
            Thing& t = receivers[static_cast<size_t>(step / 7) % receivers.size()];
            t.node->SetActive(unit(rng) < 0.5f);
        }
        world.Step(kFrame);

        for (const Thing& r : receivers) {
            std::set<const Collider*> expected;
            if (r.collider->IsActive()) {
                for (const Collider* c : everything) {
                    if (c == r.collider || !c->IsActive()) continue;
                    if (r.collider->WorldShape().Overlaps(c->WorldShape())) expected.insert(c);
                }
            }
            contacts += static_cast<int>(expected.size());
            ASSERT_EQ(heard[r.collider], expected) << "step " << step << ", " << r.node->name;
        }
    }
    EXPECT_GT(contacts, 1500);  // the scene is crowded enough to test something
}

}  // namespace
}  // namespace fr
