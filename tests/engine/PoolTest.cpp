/*
 * Drives object pools through PoolManager, one test per rule. A pool is created from a template
 * node, Spawn takes a resting instance or makes another, Despawn puts it back, and Update advances
 * the culling clock. The checks compare the total, spawned and despawned counts with the nodes
 * found under the manager's root, so bookkeeping and hierarchy have to agree. Refusals show up as
 * false or null results, several of them with a log line, which is why the fixture captures the
 * log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/pool/PoolManager.hpp"

namespace fr {
namespace {

// Gives the template a child and a field that the tests can look for on spawned instances, so a
// copy that dropped the subtree or the item type would be noticed.
std::unique_ptr<Node> Coin() {
    auto coin = std::make_unique<Node>("Coin");
    coin->AddChild(std::make_unique<Node>("Sparkle"));
    coin->roadItemType = 2;
    return coin;
}

// The order of the members matters: pools takes log in its constructor, and members are destroyed
// in reverse, so pools goes first, while the scene that may hold its instances and the log still
// exist.
struct PoolFixture : testing::Test {
    PoolFixture() { log.SetCapture(true); }
    Log log;
    Node scene{"Scene"};
    PoolManager pools{log};
};

}  // namespace

TEST_F(PoolFixture, PreloadedInstancesAreReusedAndDespawnedOnlyOnce) {
    ASSERT_TRUE(pools.CreatePool("coin", Coin(), {.preloadAmount = 3}));
    EXPECT_EQ(pools.DespawnedCount("coin"), 3);
    // Resting instances hang under a node named after their pool, itself a child of the manager's
    // root.
    EXPECT_EQ(pools.root().Find("coin")->childCount(), 3);

    Node* a = pools.Spawn("coin", {1, 2, 3}, Quat::FromEuler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->position(), Vec3(1, 2, 3));
    EXPECT_EQ(a->roadItemType, 2);
    ASSERT_NE(a->Find("Sparkle"), nullptr);
    EXPECT_TRUE(pools.IsSpawned(a));
    // The total covers instances that are out as well as resting ones. With 3 preloaded and 1 out,
    // it stays 3 because Spawn used a resting instance instead of making a fourth.
    EXPECT_EQ(pools.TotalCount("coin"), 3);

    EXPECT_TRUE(pools.Despawn(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(pools.IsSpawned(a));
    EXPECT_FALSE(pools.Despawn(a));  // a second despawn must not hand it out twice
    EXPECT_EQ(pools.DespawnedCount("coin"), 3);
    // Three instances are resting here, and the one that came back last is handed out first.
    EXPECT_EQ(pools.Spawn("coin", {}, Quat::Identity()), a);

    // A node that no pool made is refused and named in the log; the result alone would not tell it
    // apart from a repeated despawn.
    Node stranger("Stranger");
    EXPECT_FALSE(pools.Despawn(&stranger));
    EXPECT_TRUE(log.Contains("Despawn of 'Stranger'"));
}

// Covers both answers to a full pool. Without limitFIFO, Spawn returns null, so callers of a
// capped pool must be ready for that; with it, Spawn takes back the instance that has been out
// longest and places it anew.
TEST_F(PoolFixture, HardLimitRefusesOrRecyclesTheOldest) {
    ASSERT_TRUE(pools.CreatePool("capped", Coin(), {.limitInstances = true, .limitAmount = 2}));
    Node* first = pools.Spawn("capped", {}, Quat::Identity());
    Node* second = pools.Spawn("capped", {}, Quat::Identity());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pools.Spawn("capped", {}, Quat::Identity()), nullptr);
    EXPECT_EQ(pools.TotalCount("capped"), 2);

    ASSERT_TRUE(
        pools.CreatePool("fifo", Coin(), {.limitInstances = true, .limitAmount = 2, .limitFIFO = true}));
    Node* oldest = pools.Spawn("fifo", {}, Quat::Identity());
    Node* newer = pools.Spawn("fifo", {}, Quat::Identity());
    // Both instances are out, so the third spawn moves the first one to (0, 0, 9) and makes it the
    // newest. That leaves the second as the oldest, and the next spawn takes that one.
    EXPECT_EQ(pools.Spawn("fifo", {0, 0, 9}, Quat::Identity()), oldest);
    EXPECT_EQ(oldest->position(), Vec3(0, 0, 9));
    EXPECT_EQ(pools.Spawn("fifo", {}, Quat::Identity()), newer);  // now the oldest spawned
    EXPECT_EQ(pools.SpawnedCount("fifo"), 2);
    EXPECT_EQ(pools.TotalCount("fifo"), 2);

    // The limit also holds for preloading: of the 5 asked for, 3 are made.
    ASSERT_TRUE(
        pools.CreatePool("over", Coin(), {.preloadAmount = 5, .limitInstances = true, .limitAmount = 3}));
    EXPECT_EQ(pools.TotalCount("over"), 3);
}

// Culling compares cullAbove with the total, spawned instances included, but removes resting ones
// only. From 10 the surplus is 6, a pass takes at most 3, and so the total goes 10, 7, 4 and stops
// with 1 out and 3 resting.
TEST_F(PoolFixture, CullingTrimsSurplusAfterTheDelay) {
    ASSERT_TRUE(pools.CreatePool(
        "fx", Coin(),
        {.preloadAmount = 10, .cullDespawned = true, .cullAbove = 4, .cullDelay = 1, .cullMaxPerPass = 3}));
    Node* kept = pools.Spawn("fx", {}, Quat::Identity());
    // Half of the one-second delay: the elapsed time adds up over updates, and the pass runs on
    // the next half second.
    pools.Update(0.5f);
    EXPECT_EQ(pools.TotalCount("fx"), 10);
    pools.Update(0.5f);
    EXPECT_EQ(pools.TotalCount("fx"), 7);
    pools.Update(1.0f);
    EXPECT_EQ(pools.TotalCount("fx"), 4);
    for (int i = 0; i < 5; ++i) pools.Update(1.0f);
    EXPECT_EQ(pools.TotalCount("fx"), 4);  // never below cullAbove
    EXPECT_TRUE(pools.IsSpawned(kept));    // spawned instances are never culled
    // The spawned instance is among these 4, since an instance spawned without a parent stays
    // under its pool's node.
    EXPECT_EQ(pools.root().Find("fx")->childCount(), 4);
}

TEST_F(PoolFixture, CullingResumesWhenDespawnsMakeASurplusAgain) {
    // Frames go by with nothing to cull, then a burst of despawns, several times over; a quiet pool
    // beside it and one destroyed mid-way must not disturb the count.
    const PoolSettings culled{.preloadAmount = 2, .cullDespawned = true, .cullAbove = 2, .cullDelay = 1};
    ASSERT_TRUE(pools.CreatePool("fx", Coin(), culled));
    ASSERT_TRUE(pools.CreatePool("quiet", Coin(), {.preloadAmount = 3}));
    ASSERT_TRUE(pools.CreatePool("gone", Coin(), culled));
    for (int burst = 0; burst < 3; ++burst) {
        SCOPED_TRACE(burst);
        std::vector<Node*> out;
        // Two of the six come from rest and four are made new. Each burst begins with 2 again
        // because the previous one ended in a cull.
        for (int i = 0; i < 6; ++i) out.push_back(pools.Spawn("fx", {}, Quat::Identity()));
        pools.Spawn("gone", {}, Quat::Identity());
        // These 2.5 seconds are well past the delay. If idle time counted towards it, the first
        // update after the despawns would already cull.
        for (int f = 0; f < 10; ++f) pools.Update(0.25f);
        EXPECT_EQ(pools.TotalCount("fx"), 6) << "no surplus while all are out";
        for (Node* n : out) pools.Despawn(n);
        // From the next burst on, the spawn from this pool finds no pool and its result goes
        // unused; the culling of the others has to go on regardless.
        if (burst == 1) {
            EXPECT_TRUE(pools.DestroyPool("gone"));
        }
        pools.Update(0.5f);
        EXPECT_EQ(pools.TotalCount("fx"), 6) << "the delay runs from the despawn";
        pools.Update(0.5f);
        EXPECT_EQ(pools.TotalCount("fx"), 2);
        pools.Update(1.0f);
        EXPECT_EQ(pools.TotalCount("quiet"), 3);
    }
}

// A pool can have a default parent for what it spawns, and a single Spawn call can override it.
// Either way the instance leaves that parent when it is despawned.
TEST_F(PoolFixture, SpawnParentHoldsInstancesUntilDespawned) {
    ASSERT_TRUE(pools.CreatePool("rider", Coin(), {}, &scene));
    // Moving the parent makes world and local positions differ: world (1, 0, 0) under a parent at
    // x = 100 is local x = -99.
    scene.SetLocalPosition({100, 0, 0});
    Node* r = pools.Spawn("rider", {1, 0, 0}, Quat::Identity());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parent(), &scene);
    EXPECT_EQ(r->position(), Vec3(1, 0, 0));  // world position, whatever the parent
    Node other("Other");
    Node* s = pools.Spawn("rider", {}, Quat::Identity(), other.AddChild(std::make_unique<Node>("Slot")));
    EXPECT_EQ(s->parent()->name, "Slot");
    // Both instances return to the pool before the local node is destroyed at the end of the test;
    // left under it, they would be destroyed along with it.
    pools.DespawnAll("rider");
    EXPECT_EQ(scene.childCount(), 0);
    EXPECT_EQ(other.Find("Slot")->childCount(), 0);
    EXPECT_EQ(pools.DespawnedCount("rider"), 2);
}

TEST_F(PoolFixture, BadRequestsAreRefusedAndLogged) {
    EXPECT_FALSE(pools.CreatePool("", Coin()));
    EXPECT_FALSE(pools.CreatePool("none", nullptr));
    ASSERT_TRUE(pools.CreatePool("coin", Coin()));
    EXPECT_FALSE(pools.CreatePool("coin", Coin()));
    EXPECT_TRUE(log.Contains("Pool 'coin' already exists"));
    EXPECT_EQ(pools.Spawn("ghost", {}, Quat::Identity()), nullptr);
    EXPECT_TRUE(log.Contains("unknown pool 'ghost'"));
    EXPECT_TRUE(pools.DestroyPool("coin"));
    EXPECT_FALSE(pools.HasPool("coin"));
    // Destroying a pool also removes its node from the root, not just its name from the lookup.
    EXPECT_EQ(pools.root().childCount(), 0);
}

}  // namespace fr

namespace fr {

// Reserve takes a target for the total, not a number to add. With 1 instance out, Reserve(4) makes
// 3 more, and a smaller target later changes nothing.
TEST_F(PoolFixture, ReserveMakesInstancesAheadOfNeedWithinTheCap) {
    ASSERT_TRUE(pools.CreatePool("coin", Coin(), {.preloadAmount = 1}));
    ObjectPool* pool = pools.GetPool("coin");
    ASSERT_NE(pool, nullptr);
    Node* spawned = pool->Spawn({0, 0, 0}, Quat::Identity());
    pool->Reserve(4);
    EXPECT_EQ(pool->totalCount(), 4);
    EXPECT_EQ(pool->despawnedCount(), 3);
    EXPECT_TRUE(pool->IsSpawned(spawned));
    pool->Reserve(2);  // never shrinks
    EXPECT_EQ(pool->totalCount(), 4);
    // Reserved instances are owned, resting and handed out like preloaded ones.
    Node* next = pool->Spawn({1, 0, 0}, Quat::Identity());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(pool->Owns(next));
    EXPECT_TRUE(pool->IsSpawned(next));
    EXPECT_TRUE(pool->Despawn(next));
    EXPECT_FALSE(pool->IsSpawned(next));
    // Owns holds for an instance whether it is out or resting, while IsSpawned holds only while it
    // is out.
    EXPECT_TRUE(pool->Owns(next));
    EXPECT_FALSE(pool->Despawn(next));

    ASSERT_TRUE(pools.CreatePool("capped", Coin(), {.limitInstances = true, .limitAmount = 2}));
    // The cap wins over the request: 5 are asked for and 2 are made.
    pools.GetPool("capped")->Reserve(5);
    EXPECT_EQ(pools.TotalCount("capped"), 2);
}

}  // namespace fr
