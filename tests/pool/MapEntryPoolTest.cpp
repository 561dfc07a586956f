/*
 * Checks that a pool of map entries gives a removed entry to the next new key, its value reset and
 * a vector's storage kept. In each test one map works with one pool: keys go in through the call
 * operator or TryEmplace, leave through Clear or Erase, and the entries taken out serve later
 * insertions.
 */
#include "engine/pool/MapEntryPool.hpp"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace fr {
namespace {

struct Info {
    int type = 0;
    int count = 0;
};

// An entry handed out again holds a reset value, never what its last key left in it.
TEST(MapEntryPoolTest, ReusedEntriesComeBackReset) {
    std::map<int, Info> info;
    MapEntryPool<std::map<int, Info>> pool;
    pool(info, 3) = Info{1, 7};
    pool(info, 5) = Info{0, 2};
    pool.Clear(info);
    EXPECT_TRUE(info.empty());
    EXPECT_EQ(pool.spareCount(), 2u);

    auto [it, added] = pool.TryEmplace(info, 9);
    EXPECT_TRUE(added);
    EXPECT_EQ(it->first, 9);
    EXPECT_EQ(it->second.type, 0);
    EXPECT_EQ(it->second.count, 0);
    it->second.count = 4;
    // An existing key is found, not added again.
    auto [again, addedAgain] = pool.TryEmplace(info, 9);
    EXPECT_FALSE(addedAgain);
    EXPECT_EQ(again->second.count, 4);
    // Clear left two spares; key 9 took one and finding it again took none, so one remains.
    EXPECT_EQ(pool.spareCount(), 1u);
}

TEST(MapEntryPoolTest, ListsAreEmptiedButKeepTheirRoom) {
    std::unordered_map<const void*, std::vector<int>> lists;
    MapEntryPool<std::unordered_map<const void*, std::vector<int>>> pool;
    int a = 0;
    int b = 0;
    pool(lists, &a).assign({1, 2, 3, 4});
    // Read before Erase, while the entry is still in the map.
    const size_t room = lists[&a].capacity();
    pool.Erase(lists, lists.find(&a));
    EXPECT_EQ(lists.count(&a), 0u);

    std::vector<int>& reused = pool(lists, &b);
    EXPECT_TRUE(reused.empty());
    EXPECT_EQ(reused.capacity(), room);
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.begin()->first, &b);
}

}  // namespace
}  // namespace fr
