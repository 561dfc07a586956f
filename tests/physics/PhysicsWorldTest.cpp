/*
 * Drives a physics world through small scenes and checks what it reports: contact events, ray hits
 * and body motion. Nodes first carry a collider description, which counts for nothing until the
 * world is handed the node; stepping the world then compares placements and calls the receivers'
 * handlers. Many tests compare the shared list of event strings, so both the order and the number
 * of events matter. Others change the world from inside a handler, move nodes without telling it,
 * or reuse a removed collider's storage.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"

namespace fr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Fixture with one world and one scene root per test. Tests lay items, register them, add a
// receiver that writes into the event list, and then step.
class PhysicsWorldTest : public ::testing::Test {
  protected:
    // Messages are captured so that tests can look for them with log.Contains.
    PhysicsWorldTest() { log.SetCapture(true); }

    // Describes a collider on a new node but does not register it; the test must still call Add or
    // AddFromNode. The position is a world position, so an item under a parent lands at the given
    // place wherever the parent stands. Without a parent it hangs under the root.
    Node& Item(const std::string& name, Vec3 position, Vec3 size, bool trigger, const std::string& layer = "",
               ColliderShape shape = ColliderShape::Box, Node* parent = nullptr) {
        Node* n = (parent ? parent : &root)->AddChild(std::make_unique<Node>(name));
        n->SetPosition(position);
        n->layer = layer;
        n->collider = ColliderDesc{shape, Vec3::zero, size, trigger};
        return *n;
    }

    // A rider-like receiver that records what it was told.
    Collider& Receiver(const std::string& name, Vec3 position, bool trigger = false) {
        // The length of 1.5 enters many of the numbers below: the rider reaches 0.75 ahead of and
        // behind its position. Unlike a plain item it is registered here at once, so tests that
        // register the whole root do so before calling this.
        Node& n = Item(name, position, {1, 1, 1.5f}, trigger);
        Collider& c = world.Add(n, *n.collider);
        // Each handler keeps its own copy of the name, as the reference passed in may be gone by
        // the time a step calls it. Entries read like "rider trigger+ coin", with + for an enter
        // and - for an exit.
        world.SetReceiver(
            c, ContactHandlers{
                   [this, name](Collider& o) { events.push_back(name + " trigger+ " + o.node().name); },
                   [this, name](Collider& o) { events.push_back(name + " trigger- " + o.node().name); },
                   [this, name](Collider& o) { events.push_back(name + " hit+ " + o.node().name); },
                   [this, name](Collider& o) { events.push_back(name + " hit- " + o.node().name); },
               });
        return c;
    }

    // Members are destroyed in reverse order: the nodes go before the world, and the world before
    // the log it was given. The world must be declared after the log because it is built from it.
    Log log;
    PhysicsWorld world{log};
    Node root{"Track"};
    std::vector<std::string> events;
};

TEST_F(PhysicsWorldTest, TriggerEnterFiresOnceAndExitWhenLeaving) {
    Node& coin = Item("coin", {0, 0.5f, 10}, {1, 1, 1}, true);
    world.AddFromNode(coin);
    Collider& rider = Receiver("rider", {0, 0.5f, 0});

    // Holds the running total after each frame, indexed by frame, so the checks below can pin an
    // event to the very step that reported it.
    std::vector<size_t> eventsAfterStep;
    for (int frame = 0; frame < 60; ++frame) {
        rider.node().SetPosition({0, 0.5f, 0.4f * static_cast<float>(frame)});
        world.Step(kFrame);
        eventsAfterStep.push_back(events.size());
    }
    ASSERT_EQ(events, (std::vector<std::string>{"rider trigger+ coin", "rider trigger- coin"}));
    // The boxes overlap while the rider's z is within 1.25 of the coin's: frames 22 (z 8.8) to 28
    // (z 11.2). Enter on the first of them, exit on the first frame past.
    EXPECT_EQ(eventsAfterStep[21], 0u);
    EXPECT_EQ(eventsAfterStep[22], 1u);
    EXPECT_EQ(eventsAfterStep[28], 1u);
    // At frame 29 the rider is at z 11.6, 1.6 from the coin. The drive there from 11.2 still
    // begins inside the 1.25 reach, but that short remainder must not put off the exit.
    EXPECT_EQ(eventsAfterStep[29], 2u);
}

TEST_F(PhysicsWorldTest, InactiveOrDisabledCollidersHaveNoContacts) {
    Node& hidden = Item("hidden", {0, 0.5f, 0}, {1, 1, 1}, true);
    Node& off = Item("off", {0, 0.5f, 0}, {1, 1, 1}, true);
    Node& shown = Item("shown", {0, 0.5f, 0}, {1, 1, 1}, true);
    world.AddFromNode(root);
    // Both switches are thrown after registration: one on the node, the other on the collider
    // itself. All three items share the rider's place, so nothing but the switches can keep two of
    // them silent.
    hidden.SetActive(false);
    world.Find(off)->SetEnabled(false);
    Receiver("rider", {0, 0.5f, 0});

    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"rider trigger+ shown"}));

    // Switching off a collider that is in contact ends the contact; switching it on starts it again.
    events.clear();
    // Neither switch is reported to the world; the next step has to notice it by itself. One step
    // lies between the two changes, which fixes the order of exit and enter.
    shown.SetActive(false);
    world.Step(kFrame);
    hidden.SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"rider trigger- shown", "rider trigger+ hidden"}));
}

TEST_F(PhysicsWorldTest, CallbacksMayRemoveCollidersDuringTheStep) {
    Node& first = Item("first", {0, 0.5f, 0}, {1, 1, 1}, true);
    Node& second = Item("second", {0, 0.5f, 0}, {1, 1, 1}, true);
    world.AddFromNode(root);
    Node& riderNode = Item("rider", {0, 0.5f, 0}, {1, 1, 1}, false);
    Collider& rider = world.Add(riderNode, *riderNode.collider);
    std::vector<std::string> seen;
    world.SetReceiver(rider, ContactHandlers{.onTriggerEnter = [&](Collider& other) {
                          seen.push_back(other.node().name);
                          // A pick-up removes itself and the item beside it.
                          world.Remove(other);
                          // In the one call that happens, other is "first", so this takes away a
                          // collider that also overlaps the rider but has not been reported yet.
                          // The step must check that a collider still exists before it calls a
                          // handler about it.
                          world.Remove(second);
                      }});

    world.Step(kFrame);
    EXPECT_EQ(seen, std::vector<std::string>{"first"});  // second was removed before its turn
    EXPECT_EQ(world.Find(first), nullptr);
    EXPECT_EQ(world.Find(second), nullptr);
    // The rider alone is left.
    EXPECT_EQ(world.colliderCount(), 1u);

    // Nothing dangles: later steps neither report exits nor touch the removed colliders.
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PhysicsWorldTest, CallbacksMayAddCollidersMoveNodesAndClearThemselves) {
    Node& pad = Item("pad", {0, 0.5f, 0}, {1, 1, 1}, true);
    world.AddFromNode(pad);
    Node& riderNode = Item("rider", {0, 0.5f, 0}, {1, 1, 1}, false);
    Collider& rider = world.Add(riderNode, *riderNode.collider);
    int entered = 0;
    world.SetReceiver(rider, ContactHandlers{.onTriggerEnter = [&](Collider&) {
                          ++entered;
                          // The lines below still use what the lambda captured, so the world must
                          // keep a running handler alive until it returns, even though it is no
                          // longer registered.
                          world.ClearReceiver(rider);  // drops its own handlers
                          Node& more = Item("more", {0, 0.5f, 30}, {1, 1, 1}, true);
                          world.AddFromNode(more);
                          // The rider jumps onto the item added a moment ago. The second step
                          // therefore has an overlap to find, and entered stays at 1 because the
                          // rider no longer has handlers.
                          riderNode.SetPosition({0, 0.5f, 30});
                          world.MarkMoved(riderNode);
                      }});
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(world.colliderCount(), 3u);
}

TEST_F(PhysicsWorldTest, SolidBoxesReportCollisionsAndTriggersTriggerContacts) {
    // Despite its name the ramp is a plain box; what differs is its trigger flag. Each item
    // overlaps the rider by 0.4 in x, while the two are 1.2 apart and do not touch each other. One
    // trigger in a pair is enough to make it a trigger contact, and a pair of solids gives a
    // collision.
    Item("box", {0.6f, 0.5f, 0}, {1, 1, 1}, false);
    Item("ramp", {-0.6f, 0.5f, 0}, {1, 1, 1}, true);
    world.AddFromNode(root);
    Receiver("rider", {0, 0.5f, 0});
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"rider hit+ box", "rider trigger+ ramp"}));
}

TEST_F(PhysicsWorldTest, TwoReceiversBothHearTheirContactOnce) {
    // The player is a trigger and the ai is solid, yet both hear a trigger contact. The second
    // step repeats the same overlap and must add no events.
    Collider& player = Receiver("player", {0, 0.5f, 0}, true);
    Receiver("ai", {0.5f, 0.5f, 0.5f});
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"player trigger+ ai", "ai trigger+ player"}));
    (void)player;
}

TEST_F(PhysicsWorldTest, PartsOfOneBodyDoNotTouchEachOther) {
    // Two riders, each a body with a solid character collider (the receiver) and a trigger
    // "bike_collider"; a rider's own parts overlap but never report each other.
    auto rider = [&](const std::string& name, float x) -> Node& {
        Node& r = *root.AddChild(std::make_unique<Node>(name));
        r.SetPosition({x, 0, 0});
        Item(name + "/bike_collider", {x, 0.5f, 0}, {1, 1, 1.5f}, true, "", ColliderShape::Box, &r);
        Node& character =
            Item(name + "/character", {x, 0.5f, 0}, {0.8f, 1, 1.2f}, false, "", ColliderShape::Box, &r);
        world.AddFromNode(r);
        // The body sits on the rider's own node while both colliders hang below it, which makes
        // them parts of one body. Without it the character would report its own bike collider,
        // which it overlaps from the start.
        world.AddBody(r).SetKinematic(true);
        // Trigger entries are the only events recorded here, so a meeting of the two solid
        // characters would leave no trace in the list.
        world.SetReceiver(*world.Find(character),
                          ContactHandlers{.onTriggerEnter = [this, name](Collider& o) {
                              events.push_back(name + " met " + o.node().name);
                          }});
        return r;
    };
    rider("player", 0);
    Node& ai = rider("ai", 3);
    world.Step(kFrame);
    // Three units apart, the riders cannot reach each other, so an event here could come only from
    // a rider's own parts.
    EXPECT_TRUE(events.empty());
    ai.SetPosition({0.9f, 0, 0});
    world.Step(kFrame);
    EXPECT_EQ(events,
              (std::vector<std::string>{"ai met player/bike_collider", "player met ai/bike_collider"}));
}

TEST_F(PhysicsWorldTest, LayerMatrixSwitchesContactsOff) {
    // The layer is registered before the coin names it, and the returned index is what the matrix
    // takes. The rider has no layer name and falls under the default layer.
    const int pickups = *world.layers().Register("Pickup");
    Item("coin", {0, 0.5f, 0}, {1, 1, 1}, true, "Pickup");
    world.AddFromNode(root);
    world.layers().SetCollision(PhysicsLayers::DefaultLayer, pickups, false);
    Receiver("rider", {0, 0.5f, 0});
    world.Step(kFrame);
    EXPECT_TRUE(events.empty());
    // Nothing moves between the two steps. The contact has to start from the matrix change alone,
    // so the matrix must be consulted at each step and not just when a collider is added.
    world.layers().SetCollision(PhysicsLayers::DefaultLayer, pickups, true);
    world.Step(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"rider trigger+ coin"});
}

TEST_F(PhysicsWorldTest, FastReceiverDoesNotSkipThinTriggersButTeleportsDoNot) {
    Item("thin", {0, 0.5f, 5}, {10, 1, 0.2f}, true);
    Item("far", {0, 0.5f, 40}, {10, 1, 0.2f}, true);
    world.AddFromNode(root);
    Collider& rider = Receiver("rider", {0, 0.5f, 3});
    world.Step(kFrame);
    // The rider covers z 2.25 to 3.75 before the move and 5.75 to 7.25 after it. Neither place
    // meets "thin" at 4.9 to 5.1, so the enter can come only from testing the path between them.
    rider.node().SetPosition({0, 0.5f, 6.5f});  // 3.5 units in one step: driven through "thin"
    world.Step(kFrame);
    // This jump of 35 units also passes over an item, but it is too long to count as a drive. No
    // contact with "far" may appear, and the one with "thin" ends.
    rider.node().SetPosition({0, 0.5f, 41.5f});  // placed beyond "far": a revive, not a drive
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"rider trigger+ thin", "rider trigger- thin"}));
}

TEST_F(PhysicsWorldTest, ATouchingReceiverStaysInContactWhileItsPathStillCrossesTheItem) {
    // Rider length 1.5, "thin" spans z 4.9..5.1: in contact at 4.5, passed at 6.5 but the drive
    // there crossed it, clear of it (path included) from 8 on.
    Item("thin", {0, 0.5f, 5}, {10, 1, 0.2f}, true);
    world.AddFromNode(root);
    Collider& rider = Receiver("rider", {0, 0.5f, 4.5f});
    std::vector<size_t> eventsAfterStep;
    for (float z : {4.5f, 6.5f, 8.0f}) {
        rider.node().SetPosition({0, 0.5f, z});
        world.Step(kFrame);
        eventsAfterStep.push_back(events.size());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"rider trigger+ thin", "rider trigger- thin"}));
    // In the last step the rider drives from 6.5 to 8.0, and its back end starts at 5.75, already
    // past the item's far face at 5.1, so the exit comes there and not a step earlier.
    EXPECT_EQ(eventsAfterStep, (std::vector<size_t>{1, 1, 2}));
}

TEST_F(PhysicsWorldTest, ALongMovingColliderIsMetByReceiversFarFromWhereItBegins) {
    // Moving colliders are sorted by where they begin: a long one begins far behind the rider it
    // reaches, behind short ones that do not reach it.
    Node& train = Item("train", {0, 0.5f, 50}, {2, 1, 100}, true);  // z 0..100
    world.AddFromNode(train);
    // The kinematic body makes the train one of the moving colliders, whose places are set by
    // their owner between steps.
    world.AddBody(train).SetKinematic(true);
    // The cars begin at z 19.5, 34.5, 49.5 and 64.5, between the train's start at 0 and the
    // rider's back end at 89.25. A search going back from the rider that gave up at the first car
    // falling short would never get to the train. At x 6 the cars cannot touch the rider
    // themselves.
    for (int i = 0; i < 4; ++i) {
        Node& car = Item("car" + std::to_string(i), {6, 0.5f, 20.0f + 15.0f * static_cast<float>(i)},
                         {1, 1, 1}, true);
        world.AddFromNode(car);
        world.AddBody(car).SetKinematic(true);
    }
    Receiver("rider", {0, 0.5f, 90});
    world.Step(kFrame);
    train.SetPosition({0, 0.5f, 40});  // now z -10..90: still over the rider's back end
    world.Step(kFrame);
    train.SetPosition({0, 0.5f, 30});  // z -20..80: clear
    world.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"rider trigger+ train", "rider trigger- train"}));
}

TEST_F(PhysicsWorldTest, MovedItemsAreFoundAtTheirNewPlace) {
    PhysicsSettings settings;
    // The default audit would find the unreported move by itself and hide what this test is after.
    settings.auditPerStep = 0;  // only what is reported counts
    PhysicsWorld strict{log, settings};
    Node& pooled = Item("pooled", {0, 0.5f, 5000}, {1, 1, 1}, true);
    Node& forgotten = Item("forgotten", {0, 0.5f, 9000}, {1, 1, 1}, true);
    Node& riderNode = Item("rider", {0, 0.5f, 0}, {1, 1, 1}, false);
    strict.AddFromNode(root);
    std::vector<std::string> seen;
    // The rider was already registered with the rest of the root, so its collider is looked up
    // instead of being added a second time.
    strict.SetReceiver(*strict.Find(riderNode), ContactHandlers{.onTriggerEnter = [&](Collider& o) {
        seen.push_back(o.node().name);
    }});
    strict.Step(kFrame);

    pooled.SetPosition({0, 0.5f, 0});  // the track builder lays a pooled item and says so
    strict.MarkMoved(pooled);
    forgotten.SetPosition({2, 0.5f, 0});  // moved without telling
    // Scaled to 4 wide around x 2, the item now spans x 0 to 4 and overlaps the rider, which
    // reaches x 0.5. The silence of the next two steps is thus due to the stale index and not to
    // distance.
    forgotten.SetLocalScale({4, 1, 1});
    strict.Step(kFrame);
    strict.Step(kFrame);
    EXPECT_EQ(seen, std::vector<std::string>{"pooled"});
    // Takes every collider's place afresh, which is the way to recover from moves that were not
    // reported one by one.
    strict.ReindexAll();
    strict.Step(kFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"pooled", "forgotten"}));
}

TEST_F(PhysicsWorldTest, AuditCatchesUnreportedMoves) {
    Node& forgotten = Item("forgotten", {0, 0.5f, 9000}, {1, 1, 1}, true);
    world.AddFromNode(forgotten);
    Receiver("rider", {0, 0.5f, 0});
    world.Step(kFrame);
    // No MarkMoved follows, so the audit has to notice the move. It is the one static item here,
    // and the default number checked per step is enough to reach it in the very next step.
    forgotten.SetPosition({0, 0.5f, 0.5f});
    world.Step(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"rider trigger+ forgotten"});
}

TEST_F(PhysicsWorldTest, ColliderShapeFollowsEveryMoveOfItsNodeOrAncestors) {
    Node& group = Item("group", {0, 0, 100}, {1, 1, 1}, true);
    Node& coin = Item("coin", {0, 0.5f, 100}, {1, 1, 1}, true, "", ColliderShape::Box, &group);
    // Just the coin is registered; the group carries a description too, but serves here as a
    // parent transform.
    Collider& c = world.Add(coin, *coin.collider);
    EXPECT_FLOAT_EQ(c.bounds().min.z, 99.5f);
    const Aabb before = c.bounds();
    EXPECT_EQ(c.bounds().min, before.min);  // unchanged while nothing moved
    group.SetPosition({0, 0, 200});         // the parent is moved, the coin itself is not touched
    EXPECT_FLOAT_EQ(c.bounds().min.z, 199.5f);
    group.SetLocalScale({1, 1, 4});
    // The coin sits at the group's own z, so stretching the group leaves its centre at 200 and
    // turns its half length of 0.5 into 2.
    EXPECT_FLOAT_EQ(c.bounds().min.z, 200.0f - 2.0f);
    EXPECT_FLOAT_EQ(c.bounds().max.z, 200.0f + 2.0f);
    group.SetLocalScale({1, 1, 1});
    coin.SetLocalEulerAngles({0, 90, 0});
    coin.SetLocalScale({1, 1, 3});  // turned a quarter: its long side now lies across the track
    EXPECT_NEAR(c.bounds().size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(c.bounds().size().z, 1.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, AddFromNodeRegistersATreeOnceAndRemoveTreeForgetsIt) {
    Node& prefab = Item("prefab", {0, 0, 0}, {1, 1, 1}, false);
    Node& child = Item("child", {0, 0, 1}, {1, 1, 1}, true, "", ColliderShape::Box, &prefab);
    // Switched off before registration, yet it is counted among the three below: an inactive node
    // is still registered and merely takes no part in contacts.
    Item("grandchild", {0, 0, 2}, {1, 1, 1}, true, "", ColliderShape::Box, &child).SetActive(false);
    EXPECT_EQ(world.AddFromNode(prefab), 3);
    EXPECT_EQ(world.AddFromNode(prefab), 0);  // a pooled tree handed in again
    world.AddBody(child);
    EXPECT_EQ(world.colliderCount(), 3u);
    // Must also drop the body that was added to the child, not just the three colliders.
    world.RemoveTree(prefab);
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.Find(child), nullptr);
}

// Track pieces come and go every race, and the world builds a new collider in the storage of a
// removed one: nothing of the old one's life (switches, layer, receiver, body, index place,
// cached shape) may show on the new one, whether the old one went between steps or inside one.
TEST_F(PhysicsWorldTest, ACollidersStorageReusedStartsClean) {
    for (const bool inStep : {false, true}) {
        SCOPED_TRACE(inStep ? "removed by a callback" : "removed between steps");
        Node& old = Item("old", {0, 0.5f, 0}, {1, 1, 1}, true, "BoostPlatform");
        Collider& used = world.Add(old, *old.collider);
        // This and the next lines move the old collider away from the state it was created in, so
        // anything carried over to its successor would show in the checks below.
        used.SetEnabled(false);
        used.SetTrigger(false);
        world.SetReceiver(
            used, ContactHandlers{.onCollisionEnter = [this](Collider&) { events.push_back("old"); }});
        world.AddBody(old).SetKinematic(true);
        (void)used.bounds();  // a shape cached at the old place
        const uint64_t oldId = used.id();
        if (inStep) {
            Node& pad = Item("pad", {0, 0.5f, 0}, {1, 1, 1}, true);
            Collider& remover = world.Add(pad, *pad.collider);
            world.SetReceiver(remover,
                              ContactHandlers{.onTriggerEnter = [&](Collider&) { world.Remove(used); }});
            // A disabled collider has no contacts, so without this the pad's handler would never
            // run and nothing would be removed inside the step.
            used.SetEnabled(true);
            world.Step(kFrame);
            ASSERT_EQ(world.Find(old), nullptr);
        }
        // Forgets the node while it still exists; the node is destroyed only afterwards. After the
        // callback case this meets a node whose collider has already been removed.
        world.RemoveTree(old);
        root.DestroyChild(&old);

        Node& fresh = Item("fresh", {0, 0.5f, 40}, {2, 1, 2}, false, "Ground");
        fresh.tag = "Finish";
        Collider& c = world.Add(fresh, *fresh.collider);
        // The remaining checks mean something only if the address is the same one. If storage
        // handling changes, this stops the test instead of letting it pass without testing reuse.
        ASSERT_EQ(&c, &used) << "the removed collider's storage is not reused: nothing is tested";
        EXPECT_EQ(&c.node(), &fresh);
        // The address repeats but the id does not: ids keep growing, so an old id cannot be
        // mistaken for the new collider.
        EXPECT_GT(c.id(), oldId);
        EXPECT_FALSE(c.isTrigger());
        EXPECT_EQ(world.layers().Name(c.layer()), "Ground");
        EXPECT_EQ(c.tag(), "Finish");
        EXPECT_TRUE(c.enabled());
        EXPECT_FALSE(c.isReceiver());
        EXPECT_EQ(c.attachedBody(), nullptr);
        EXPECT_EQ(c.size(), (Vec3{2, 1, 2}));
        EXPECT_EQ(c.bounds().min, (Vec3{-1, 0, 39}));
        EXPECT_EQ(c.bounds().max, (Vec3{1, 1, 41}));
        // Found where it is now, and only there.
        auto hit = world.Raycast({0, 5, 40}, Vec3::down, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &c);
        // In the callback round the pad still stands at this spot, but it is a trigger and rays
        // skip triggers by default. A hit would mean that the old collider's place is still
        // indexed.
        EXPECT_FALSE(world.Raycast({0, 5, 0}, Vec3::down, 10));
        Receiver("rider", {0, 0.5f, 40});
        world.Step(kFrame);
        EXPECT_EQ(events, std::vector<std::string>{"rider hit+ fresh"});

        // The second round needs an empty world, an empty scene and an empty event list;
        // registrations go first, while their nodes are still there.
        world.RemoveTree(root);
        root.DestroyChildren();
        events.clear();
    }
}

TEST_F(PhysicsWorldTest, BadColliderDataIsReportedAndReplaced) {
    Node& broken = Item("broken", {0, 0, 0}, {NAN, 1, 1}, false, "Mystery");
    Collider& c = world.Add(broken, *broken.collider);
    // One bad component replaces the whole size with 1, 1, 1. The message names the node by its
    // path from the root.
    EXPECT_EQ(c.size(), Vec3::one);
    EXPECT_TRUE(log.Contains("Track/broken"));
    EXPECT_TRUE(log.Contains("'Mystery'"));
    // A layer name not seen before is reported but still kept, so the collider ends up on a layer
    // of that name.
    EXPECT_EQ(world.layers().Name(c.layer()), "Mystery");
    world.Step(NAN);
    EXPECT_TRUE(log.Contains("not a time"));
}

TEST_F(PhysicsWorldTest, ContactCallbackThatThrowsIsLoggedAndTheStepFinishes) {
    Item("coin", {0, 0.5f, 0}, {1, 1, 1}, true);
    world.AddFromNode(root);
    Node& riderNode = Item("rider", {0, 0.5f, 0}, {1, 1, 1}, false);
    Collider& rider = world.Add(riderNode, *riderNode.collider);
    world.SetReceiver(rider, ContactHandlers{.onTriggerEnter = [](Collider&) -> void {
                          // The exception must not leave Step, or the test itself would fail. Its
                          // text is expected in the log.
                          throw std::runtime_error("boom");
                      }});
    world.Step(kFrame);
    EXPECT_TRUE(log.Contains("boom"));
    world.Step(kFrame);  // a second step still runs (it was not left half-done)
    EXPECT_FALSE(log.Contains("inside a contact callback"));
}

// ---------------------------------------------------------------- ray casts

TEST_F(PhysicsWorldTest, RayDownOntoBoxAndWedgeReturnsHeightAndNormal) {
    Node& ground = Item("ground", {0, -0.5f, 50}, {10, 1, 100}, false, "Ground");
    // Ramp 4 long, 1 high: low edge at z = 18, high edge at z = 22.
    Item("ramp", {0, 0.5f, 20}, {2, 1, 4}, false, "BoostPlatform", ColliderShape::Wedge);
    world.AddFromNode(root);
    const LayerMask both = world.layers().Mask({"Ground", "BoostPlatform"});
    // The ramp rises 1 over a length of 4, so its normal leans back toward its foot in the
    // proportion 4 up to 1 back. Its height at z is (z - 18) / 4, giving 0.1 at 18.4 and 0.9 at
    // 21.6.
    const Vec3 slopeNormal = Vec3{0, 4, -1}.Normalized();

    struct Case {
        float z;
        float height;
        Vec3 normal;
        const char* what;
    };
    const Case cases[] = {
        {10.0f, 0.0f, Vec3::up, "flat road"},    {18.4f, 0.1f, slopeNormal, "foot of the ramp"},
        {20.0f, 0.5f, slopeNormal, "mid ramp"},  {21.6f, 0.9f, slopeNormal, "near the lip"},
        {22.5f, 0.0f, Vec3::up, "past the lip"},
    };
    for (const Case& c : cases) {
        auto hit = world.Raycast({0.5f, 3, c.z}, Vec3::down, 5, both);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_NEAR(hit->point.y, c.height, 1e-4f) << c.what;
        EXPECT_NEAR(hit->distance, 3 - c.height, 1e-4f) << c.what;
        EXPECT_NEAR(Vec3::Distance(hit->normal, c.normal), 0, 1e-4f) << c.what;
    }
    // The ramp stands in the way at z 20, but its layer is not in the mask, so the ray goes on to
    // the road beneath it.
    auto onGround = world.Raycast({0, 3, 20}, Vec3::down, 5, world.layers().Mask({"Ground"}));
    ASSERT_TRUE(onGround);
    EXPECT_EQ(onGround->collider, world.Find(ground));
    EXPECT_FALSE(world.Raycast({0, 3, 20}, Vec3::down, 2, both)) << "ramp top is 2.5 below";
}

TEST_F(PhysicsWorldTest, ReviveRayAlongTheTrackMeetsTheRampFace) {
    Item("ramp", {2, 0.5f, 20}, {2, 1, 4}, true, "BoostPlatform", ColliderShape::Wedge);
    world.AddFromNode(root);
    const LayerMask boost = world.layers().Mask({"BoostPlatform"});
    auto missed = world.Raycast({2, 0.72f, -10}, Vec3::forward, 25, boost, QueryTriggers::Collide);
    EXPECT_FALSE(missed) << "the ramp is 28.72 away";
    EXPECT_FALSE(world.Raycast({2, 0.72f, 0}, Vec3::forward, 25, boost)) << "triggers are skipped by default";
    auto hit = world.Raycast({2, 0.72f, 0}, Vec3::forward, 25, boost, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    // The ray runs level at 0.72 and enters through the slope, not through an upright face: the
    // ramp starts at z 18 and gains 1 in 4, so they meet at 20.88.
    EXPECT_NEAR(hit->point.z, 18 + 0.72f * 4, 1e-4f);
}

TEST_F(PhysicsWorldTest, RayCastsFollowTheNodeTransformIncludingParentScale) {
    // The road collision piece is stretched along the track by its parent's scale.
    Node& map = *root.AddChild(std::make_unique<Node>("MapBox"));
    map.SetLocalScale({1, 1, 3});
    Node& road = Item("Road_collisions", {0, 0, 0}, {10, 1, 20}, false, "Ground", ColliderShape::Box, &map);
    // The description can still be changed here because it is not read until AddFromNode. The box
    // then spans z 0 to 20 locally and 0 to 60 once the parent's scale applies, with its top at y
    // 0; hence the rays at 59 and 61.
    road.collider->center = {0, -0.5f, 10};
    Node& turned = Item("turned", {0, 0, -10}, {1, 1, 1}, false, "BoostPlatform", ColliderShape::Wedge);
    turned.SetEulerAngles({0, 180, 0});  // its slope now rises toward -z
    world.AddFromNode(root);

    auto far = world.Raycast({0, 5, 59}, Vec3::down, 10, world.layers().Mask({"Ground"}));
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->point.y, 0, 1e-4f);
    EXPECT_FALSE(world.Raycast({0, 5, 61}, Vec3::down, 10, world.layers().Mask({"Ground"})));
    // A wedge of size 1 has a slope of 1 in 1 through its centre at z -10. Turned round, it stands
    // at 0.25 a quarter unit further toward -z; unturned, it would be at -0.25 there.
    auto slope = world.Raycast({0, 5, -10.25f}, Vec3::down, 10, world.layers().Mask({"BoostPlatform"}));
    ASSERT_TRUE(slope);
    EXPECT_NEAR(slope->point.y, 0.25f, 1e-4f);
    EXPECT_GT(slope->normal.z, 0.1f);
}

TEST_F(PhysicsWorldTest, LayerMaskAndActiveStateFilterRays) {
    Item("low", {0, 0.5f, 0}, {1, 1, 1}, false, "Ground");
    Node& high = Item("high", {0, 2.5f, 0}, {1, 1, 1}, false, "BoostPlatform");
    world.AddFromNode(root);
    auto& layers = world.layers();
    auto hit = world.Raycast({0, 10, 0}, Vec3::down, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->node(), &high);
    hit = world.Raycast({0, 10, 0}, Vec3::down, 20, layers.Mask({"Ground"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->node().name, "low");
    EXPECT_FALSE(world.Raycast({0, 10, 0}, Vec3::down, 20, layers.Mask({"Default"})));
    // The ray must test the active state when it is cast, since the world is neither told of the
    // change nor stepped before the next query.
    high.SetActive(false);
    hit = world.Raycast({0, 10, 0}, Vec3::down, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->node().name, "low");
    // A ray starting inside a collider passes out of it.
    hit = world.Raycast({0, 0.5f, 0}, Vec3::down, 20);
    EXPECT_FALSE(hit);
    // A zero direction gives no hit rather than an error.
    EXPECT_FALSE(world.Raycast({0, 10, 0}, Vec3::zero, 20));
    // In a mask an unknown layer name is logged and adds nothing, so the mask comes out empty.
    EXPECT_FALSE(layers.Mask({"NoSuchLayer"}));
    EXPECT_TRUE(log.Contains("NoSuchLayer"));
}

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsWorldTest, BodyFallsOntoTheGroundRestsAndSleeps) {
    Item("ground", {0, -0.5f, 0}, {10, 1, 100}, false, "Ground");
    Node& box = Item("box", {0, 3, 5}, {1, 1, 1}, false);
    world.AddFromNode(root);
    Body& body = world.AddBody(box);
    EXPECT_TRUE(body.isSleeping()) << "laid boxes rest until pushed";
    body.WakeUp();
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    // Half a second into the fall the box must be well under way but not yet down, as it rests at
    // 0.5.
    EXPECT_GT(box.position().y, 0.6f);
    EXPECT_LT(box.position().y, 2.0f);
    EXPECT_LT(body.velocity().y, -4.0f);
    for (int i = 0; i < 90; ++i) world.Step(kFrame);
    EXPECT_NEAR(box.position().y, 0.5f, 1e-4f);  // its bottom on the road
    EXPECT_TRUE(body.isGrounded() || body.isSleeping());
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    EXPECT_TRUE(body.isSleeping());
    // A sleeping body no longer counts as moving.
    EXPECT_EQ(world.movingBodyCount(), 0u);
    EXPECT_NEAR(box.position().y, 0.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ImpulsesChangeVelocityByMode) {
    world.SetGravity(Vec3::zero);
    Node& box = Item("box", {0, 0, 0}, {1, 1, 1}, false);
    Body& body = world.AddBody(box);
    body.SetMass(4);
    body.AddForce({0, 0, 60}, ForceMode::VelocityChange);
    EXPECT_EQ(body.velocity(), (Vec3{0, 0, 60}));
    // An impulse is divided by the mass, so 20 / 4 adds 5 to the 60 already there. The velocity
    // change before it ignored the mass.
    body.AddForce({0, 0, 20}, ForceMode::Impulse);
    EXPECT_EQ(body.velocity(), (Vec3{0, 0, 65}));
    world.Step(0.1f);
    EXPECT_NEAR(box.position().z, 6.5f, 1e-4f);
    body.SetKinematic(true);
    body.AddForce({0, 0, 100}, ForceMode::VelocityChange);  // kinematic bodies ignore forces
    box.SetPosition({0, 0, 7.5f});
    // The first of these steps still sees the owner's move from 6.5 to 7.5; the velocity is
    // checked after the second, when the node has stood still for a whole step.
    world.Step(0.1f);
    world.Step(0.1f);  // measured from the owner's motion: none since the last step
    EXPECT_NEAR(body.velocity().z, 0, 1e-4f);
}

TEST_F(PhysicsWorldTest, RiderPushesABoxAwayOnCollision) {
    Item("ground", {0, -0.5f, 0}, {10, 1, 100}, false, "Ground");
    Node& box = Item("box", {0, 0.5f, 5}, {1, 1, 1}, false);
    world.AddFromNode(root);
    world.AddBody(box);
    Node& riderNode = Item("rider", {0, 0.5f, 4.2f}, {1, 1, 1.5f}, false);
    Collider& rider = world.Add(riderNode, *riderNode.collider);
    world.SetReceiver(rider, ContactHandlers{.onCollisionEnter = [&](Collider& other) {
                          Body* pushed = world.FindBody(other.node());
                          ASSERT_NE(pushed, nullptr);
                          const Vec3 away = (other.node().position() - riderNode.position());
                          pushed->AddForce(away.Normalized() * 60, ForceMode::VelocityChange);
                      }});
    world.Step(kFrame);
    const float start = box.position().z;
    // The handler has already pushed the box, but the push does not move it within the same step;
    // the motion begins with the next one.
    EXPECT_EQ(start, 5.0f);
    world.Step(kFrame);
    EXPECT_NEAR(box.position().z - start, 1, 1e-4f);
    // The box covers a full unit at 60 per second before friction takes 3 / 60 of its speed,
    // leaving 57.
    EXPECT_NEAR(world.FindBody(box)->velocity().z, 60 * (1 - 3 * kFrame), 1e-3f);  // ground friction
    EXPECT_NEAR(box.position().y, 0.5f, 1e-4f);
    for (int i = 0; i < 600; ++i) world.Step(kFrame);
    EXPECT_TRUE(world.FindBody(box)->isSleeping());
}

TEST_F(PhysicsWorldTest, BodyThatLeavesTheRoadFallsAndIsStopped) {
    Item("ground", {0, -0.5f, 0}, {10, 1, 100}, false, "Ground");
    Node& box = Item("box", {4, 0.5f, 5}, {1, 1, 1}, false);
    world.AddFromNode(root);
    // The road ends at x 5 and the box starts at 4, so at 30 units a second it soon has nothing
    // beneath it.
    world.AddBody(box).AddForce({30, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 600; ++i) world.Step(kFrame);
    EXPECT_TRUE(world.FindBody(box)->isSleeping());
    // Falling ends once the box is below the fall-out height, where it is put to sleep; without
    // that limit it would fall for as long as the world is stepped.
    EXPECT_LT(box.position().y, world.settings().fallOutHeight);
}

}  // namespace
}  // namespace fr
