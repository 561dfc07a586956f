// The bot reads only the items near it: whatever the window passes on must be every item of the
// stretch asked for, list by list in the lists' own order, after any move or change of the lists.
#include "game/riders/input/TrackItemWindow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fr {
namespace {

struct TrackItemWindowTest : testing::Test {
    TrackItemWindowTest() {
        // Laid out of order along the track, some sharing a place, under a moving parent.
        const float items[] = {40, 5, 5, 90, 12, 60, 33, 71, 0, 18};
        const float coins[] = {15, 16, 14, 80, 45, 45};
        block = root.AddChild(std::make_unique<Node>("Block"));
        for (float z : items) road.push_back(Add(z));
        road.insert(road.begin() + 3, nullptr);  // an empty slot is skipped
        for (float z : coins) coinList.push_back(Add(z));
    }
    Node* Add(float z) {
        Node* n = block->AddChild(std::make_unique<Node>("item" + std::to_string(block->childCount())));
        n->SetLocalPosition({0, 0, z});
        return n;
    }
    // What a walk over the whole lists meets within [zMin, zMax], in its order.
    std::vector<const Node*> Walk(float zMin, float zMax) const {
        std::vector<const Node*> met;
        for (const auto* list : {&road, &coinList})
            for (const Node* n : *list)
                if (n && n->position().z >= zMin && n->position().z <= zMax) met.push_back(n);
        return met;
    }
    // What the window passes on, narrowed by the same exact test, and the lists it said.
    std::vector<const Node*> Near(float zMin, float zMax) {
        std::vector<const Node*> met;
        int lastList = 0;
        window.ForEachNear({&road, &coinList}, zMin, zMax, [&](int list, const Node& n) {
            EXPECT_GE(list, lastList) << "lists out of order";
            lastList = list;
            EXPECT_EQ(list == 0, std::find(road.begin(), road.end(), &n) != road.end()) << n.name;
            if (n.position().z >= zMin && n.position().z <= zMax) met.push_back(&n);
        });
        return met;
    }
    void ExpectSameAsWalk(const std::string& when) {
        const std::pair<float, float> stretches[] = {{-10, 200}, {5, 5},   {4.9f, 16}, {14, 46},
                                                     {46, 59},   {89, 95}, {100, 120}};
        for (auto [lo, hi] : stretches)
            EXPECT_EQ(Near(lo, hi), Walk(lo, hi)) << when << " " << lo << ".." << hi;
    }

    Node root{"Track"};
    Node* block = nullptr;
    std::vector<Node*> road;
    std::vector<Node*> coinList;
    TrackItemWindow window;
};

TEST_F(TrackItemWindowTest, PassesEveryItemOfTheStretchInListOrder) {
    ExpectSameAsWalk("laid");
    // A quiet frame reads nothing again.
    const uint64_t reads = window.reads();
    ExpectSameAsWalk("again");
    EXPECT_EQ(window.reads(), reads);
}

TEST_F(TrackItemWindowTest, FollowsMovesOfItemsAndOfWhatCarriesThem) {
    ExpectSameAsWalk("laid");
    road[0]->SetLocalPosition({0, 0, 15.5f});  // a knocked box lands among the coins
    ExpectSameAsWalk("one moved");
    coinList[3]->SetPosition({0, 0, 13});  // a coin drawn back toward the rider
    ExpectSameAsWalk("a coin moved");
    block->SetLocalPosition({0, 0, 7});  // everything at once
    ExpectSameAsWalk("all moved");
    road[1]->SetLocalPosition({0, 0, std::numeric_limits<float>::quiet_NaN()});
    // An item with no place is in every stretch, as a whole walk would find it.
    int seen = 0;
    window.ForEachNear({&road, &coinList}, 100, 120, [&](int, const Node& n) { seen += &n == road[1]; });
    EXPECT_EQ(seen, 1);
    road[1]->SetLocalPosition({0, 0, 3});
    ExpectSameAsWalk("placed again");
}

TEST_F(TrackItemWindowTest, FollowsChangesOfTheLists) {
    ExpectSameAsWalk("laid");
    coinList.push_back(Add(50));
    ExpectSameAsWalk("a coin added");
    road[2] = Add(47);  // a slot given another item of the same count
    ExpectSameAsWalk("an item replaced");
    road.clear();
    ExpectSameAsWalk("the road cleared");
    for (float z : {3.0f, 47.0f, 47.0f}) road.push_back(Add(z));
    ExpectSameAsWalk("a new track");
}

TEST_F(TrackItemWindowTest, StretchesWithoutFiniteEndsPassEverythingAndEmptyOnesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const size_t all = road.size() - 1 + coinList.size();
    struct Case {
        float lo, hi;
        size_t passed;
    };
    for (const Case& c : {Case{nan, 10, all}, Case{0, inf, all}, Case{-inf, 5, all}, Case{30, 20, 0}}) {
        size_t seen = 0;
        window.ForEachNear({&road, &coinList}, c.lo, c.hi, [&](int, const Node&) { ++seen; });
        EXPECT_EQ(seen, c.passed) << c.lo << ".." << c.hi;
    }
    // With an item that has no place even an empty stretch walks everything: it would pass.
    road[0]->SetLocalPosition({0, 0, nan});
    size_t seen = 0;
    window.ForEachNear({&road, &coinList}, 30, 20, [&](int, const Node&) { ++seen; });
    EXPECT_EQ(seen, all);
}

}  // namespace
}  // namespace fr
