/*
 * Lays race tracks from the shipped tables and from small hand-made ones, and checks the result
 * piece by piece: fragments, road items, coins, key, chest, rainbow road and tutorial. The fixture
 * starts a game and puts a RaceContext and LevelManager of its own over that game's services. A
 * test first sets the stage and win count in the game data, or swaps the tables with UseTables,
 * and then calls Build, which clears the old track before laying the next. The expected positions
 * rest on rows 25 long, road tiles 100 long and six lanes 2 apart, with centres from x -5 to x 5.
 */
#include "game/race/LevelManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/Game.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RoadItem.hpp"
#include "tests/support/GameFixture.hpp"

namespace fr {
namespace {

// A row of a hand-made map: fragment, type and lane entries.
struct Row {
    int fragment;
    int type;
    std::string str;
};

// IDs count up from 1 in row order, so a table lists its rows in the order they are meant to lie
// within a fragment. Rows that share a fragment number make that fragment longer: three rows of
// fragment 3 take up 75 of track.
std::vector<mapEntity> MakeMap(const std::vector<Row>& rows) {
    std::vector<mapEntity> out;
    int id = 1;
    for (const Row& r : rows) {
        mapEntity e;
        e.ID = id++;
        e.Fragment = r.fragment;
        e.FragmentType = r.type;
        e.str = r.str;
        out.push_back(e);
    }
    return out;
}

// The context and the level point at each other: the level is built on *ctx_, and
// ctx_->levelManager leads back to it. A test that replaces level_ has to renew that pointer as
// well.
class LevelManagerTest : public test::GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        Game& g = game();
        // The members are filled by position, so this list has to keep the order in which
        // RaceContext declares them. The services belong to the game; the context created here is
        // separate from the one the game's own race uses.
        ctx_ = std::make_unique<RaceContext>(
            RaceContext{g.log(), g.clock(), g.random(), g.scheduler(), g.tweens(), g.events(), g.data(),
                        g.config(), g.physics(), g.resources(), g.pools(), g.sceneRoot(), g.fx(), g.audio(),
                        g.vibration(), g.localization(), g.pointer(), g.debug()});
        level_ = std::make_unique<LevelManager>(*ctx_);
        ctx_->levelManager = level_.get();
        // Zero selects normal races; the tutorial test sets it to 1. Stage 1 with no wins is the
        // starting point that the tests then change.
        data().isNoviceGuide = 0;
        data().CurrentStageLevel = 1;
        data().CurrentMapWinCount = 0;
    }

    GameData& data() { return game().data(); }
    GameConfig& config() { return game().config(); }
    LevelManager& level() { return *level_; }

    // Replaces the map (and optionally the stage) table, then puts the race progress back.
    void UseTables(const std::vector<Row>& rows, const std::vector<StageEntity>* stages = nullptr) {
        // Works on a copy of the current catalogue, so a table that is not replaced, such as the
        // stages when none are passed, keeps its present rows.
        Catalogue c = data().catalogue();
        c.SetMap(MakeMap(rows));
        if (stages) c.SetStages(*stages);
        data().InitPlayerData(std::move(c), nullptr);
        // These have to come after InitPlayerData, which sets the player data up anew; set
        // earlier, they could be lost before the test builds its track.
        data().isNoviceGuide = 0;
        data().CurrentStageLevel = 1;
        data().CurrentMapWinCount = 0;
    }

    void Build() {
        // The reset has to come first: it empties the item and coin lists and hands spawned pieces
        // back to the pools, so that Init starts without the last track's leftovers.
        level().ResetLevel();
        level().Init();
    }

    // The rows each fragment of the current track holds.
    int Rows(int fragment) const {
        // A fragment that the current track does not hold counts as 0 rows, so a sum over
        // fragments still works when one is absent.
        auto it = level_->fragmentCountIDLength.find(fragment);
        return it == level_->fragmentCountIDLength.end() ? 0 : it->second.count;
    }

    bool HasRainbow() const {
        const auto& f = level_->fragmentList;
        return std::find(f.begin(), f.end(), LevelManager::kRainbowA) != f.end() ||
               std::find(f.begin(), f.end(), LevelManager::kRainbowB) != f.end();
    }

    int ChildrenNamed(const Node& parent, std::string_view prefix) const {
        // Looks at direct children only and skips inactive ones, so a spare road tile that is
        // switched off does not count. Searching backwards from position 0 can match only at the
        // start of the name, which makes it a prefix test.
        int n = 0;
        for (const auto& c : parent.children())
            if (c->activeSelf() && c->name.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // Declared before level_ so that it is destroyed after it: members go in reverse order, and
    // the level was built on this context.
    std::unique_ptr<RaceContext> ctx_;
    std::unique_ptr<LevelManager> level_;
};

// ---------------------------------------------------------------- shipped tables

TEST_F(LevelManagerTest, EveryStageBuildsWholeTilesWithStartAndFinish) {
    // Sixty tracks in a row from one LevelManager, so each build after the first also has to cope
    // with what the previous stage left behind.
    for (int stage = 1; stage <= 20; ++stage) {
        for (int race = 0; race < 3; ++race) {
            data().CurrentStageLevel = stage;
            data().CurrentMapWinCount = race;
            Build();
            SCOPED_TRACE("stage " + std::to_string(stage) + " race " + std::to_string(race));
            const LevelManager& lm = level();
            EXPECT_GT(lm.totalLength, 0);
            EXPECT_EQ(lm.totalLength % 100, 0);
            ASSERT_GE(lm.fragmentList.size(), 3u);
            EXPECT_EQ(lm.fragmentList.front(), LevelManager::kStartFragment);
            EXPECT_EQ(lm.fragmentList.back(), LevelManager::kEndFragment);
            // A set drops duplicates, so it is smaller than the list as soon as one fragment
            // number appears twice.
            std::set<int> unique(lm.fragmentList.begin(), lm.fragmentList.end());
            EXPECT_EQ(unique.size(), lm.fragmentList.size()) << "a fragment was drawn twice";
            EXPECT_LE(lm.roadResList.size(), 4u);
            EXPECT_FALSE(lm.roadItemList.empty());
            // The finish sits in the last tile, tagged for the riders.
            const Node* end = lm.endCollider();
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->tag, "end_collider");
            EXPECT_NE(game().physics().Find(*end), nullptr);
            // A piece's position is the start of its tile: on a track of 800 the finish piece
            // stands at 700 and its tile ends at 800.
            EXPECT_NEAR(lm.endResIns->position().z, lm.totalLength - 100.0f, 1e-3f);
            // The collision piece is stretched to the truncated length / 20.
            ASSERT_NE(lm.baseRoadCollisionIns, nullptr);
            EXPECT_EQ(std::fmod(lm.baseRoadCollisionIns->localScale().z, 1.0f), 0.0f);
        }
    }
    // Every road piece, item and rainbow piece the stages need exists and parses.
    for (const std::string& line : game().log().Captured())
        EXPECT_EQ(line.find("refab"), std::string::npos) << line;
}

// Once the first fragment of type 1 turns up, the flag stays set, so a later fragment of another
// type fails. The loop leaves out the first and last entries, which are the start and finish. The
// track is built ten times without reseeding, so that different draws are tried.
TEST_F(LevelManagerTest, NormalMiddleDrawsEarlyFragmentsThenLateOnes) {
    for (int s = 0; s < 10; ++s) {
        data().CurrentStageLevel = 1;
        Build();
        const auto& f = level().fragmentList;
        bool late = false;
        for (size_t i = 1; i + 1 < f.size(); ++i) {
            const int type = level().fragmentCountIDLength.at(f[i]).type;
            if (type == 1) late = true;
            if (late) {
                EXPECT_EQ(type, 1) << "an early fragment after a late one";
                EXPECT_GE(f[i], LevelManager::kLateFirst);
            } else {
                EXPECT_GE(f[i], LevelManager::kEarlyFirst);
                EXPECT_LT(f[i], LevelManager::kEarlyEnd);
            }
        }
        EXPECT_TRUE(late);
    }
}

TEST_F(LevelManagerTest, SameSeedLaysTheSameTrack) {
    // Puts fragment numbers and positions into one float list, so that two tracks can be compared
    // entry by entry. Fragment numbers of this size convert to float without rounding.
    auto snapshot = [this] {
        Build();
        std::vector<float> out(level().fragmentList.begin(), level().fragmentList.end());
        for (const Node* n : level().roadItemList) {
            out.push_back(n->position().x);
            out.push_back(n->position().z);
        }
        for (const Node* n : level().coinList) out.push_back(n->position().z);
        return out;
    };
    Build();  // the stage's art and road ring are in place from here on
    // The generator is put back to the same seed just before each snapshot; the draws made by the
    // warming-up build above therefore have no effect on either.
    game().random().Seed(99);
    const auto first = snapshot();
    game().random().Seed(99);
    const auto second = snapshot();
    // The sizes have to match before the loop, which indexes both lists by the length of the
    // first.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i], first[i]) << i;
}

TEST_F(LevelManagerTest, StageWithHandMadeMiddleUsesItWhole) {
    data().CurrentStageLevel = 5;  // fragment 10005 exists
    Build();
    EXPECT_EQ(level().fragmentList, (std::vector<int>{1, 10005, 2}));
    const int rows = Rows(1) + Rows(10005) + Rows(2);
    // Rows are 25 long and the length is rounded up to whole tiles: 9 rows make 225, which becomes
    // 300. Dividing by 100.0 keeps the fraction that ceil needs; integer division would already
    // have cut it to 2.
    EXPECT_EQ(level().totalLength, static_cast<int>(std::ceil(rows * 25 / 100.0)) * 100);
}

TEST_F(LevelManagerTest, RoadItemsFollowLayingOrderOnLaneCentres) {
    for (int stage : {1, 3, 5}) {
        data().CurrentStageLevel = stage;
        Build();
        const auto& items = level().roadItemList;
        for (size_t i = 0; i < items.size(); ++i) {
            const Vec3 p = items[i]->position();
            // Turns x back into a lane number: -5 gives 0, -3 gives 1 and 5 gives 5. An item
            // between two lanes gives a fraction, which the rounding check below catches.
            const float lane = (p.x + 5.0f) / 2.0f;
            EXPECT_EQ(lane, std::round(lane));
            EXPECT_GE(lane, 0.0f);
            EXPECT_LE(lane, 5.0f);
            // Items stand in the middle of their row, at 12.5, 37.5, 62.5 and so on; taking off
            // 12.5 has to leave a multiple of 25.
            EXPECT_EQ(std::fmod(p.z - 12.5f, 25.0f), 0.0f);
            EXPECT_TRUE(items[i]->activeSelf());
            if (i > 0) {
                const Vec3 q = items[i - 1]->position();
                // The order is strict: z rises from row to row and x rises within a row, so two
                // items on the same spot fail too. Coins, key and chest are placed by index into
                // this list and depend on its order.
                EXPECT_TRUE(q.z < p.z || (q.z == p.z && q.x < p.x)) << "item " << i << " out of order";
            }
        }
    }
}

// ---------------------------------------------------------------- laying a hand-made map

TEST_F(LevelManagerTest, HandMadeMapIsLaidRowByRowLaneByLane) {
    // An entry's place in the string is its lane and the row's place on the track gives z. The 102
    // is entry 1 of the third row, so x is -5 + 2 * 1 = -3 and z is 2 * 25 + 12.5 = 62.5. The row
    // with no entries still takes its 25, which is why the 9 after it lies at 112.5 and not at
    // 87.5.
    UseTables({{1, 0, "0,0,0,0,0,0"},
               {1, 0, "100,0,0,0,0,15"},
               {3, 0, "0,102,0,0,203,0"},
               {3, 0, ""},
               {3, 0, "9,0,0,0,0,0"},
               {11, 1, "0,0,205,0,0,0"},
               {11, 1, "0,0,0,0,0,0"},
               {2, 0, "0,0,0,10,0,0"}});
    Build();
    // One early and one late fragment exist: the draws give up on the rest after their bound.
    EXPECT_EQ(level().fragmentList, (std::vector<int>{1, 3, 11, 2}));
    EXPECT_EQ(level().totalLength, 200);  // 8 rows of 25, whole tiles
    struct Expect {
        std::string name;
        float x, z;
    };
    const std::vector<Expect> want = {
        {"land_100", -5, 37.5f}, {"land_15", 5, 37.5f},    {"land_102", -3, 62.5f}, {"land_203", 3, 62.5f},
        {"land_09", -5, 112.5f}, {"land_205", -1, 137.5f}, {"land_10", 1, 187.5f}};
    // An assert rather than an expect, because the loop below reads the item list by the index of
    // the expected one.
    ASSERT_EQ(level().roadItemList.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const Node& n = *level().roadItemList[i];
        EXPECT_EQ(n.name, want[i].name) << i;
        EXPECT_FLOAT_EQ(n.position().x, want[i].x) << i;
        EXPECT_FLOAT_EQ(n.position().z, want[i].z) << i;
    }
    // Items stand at their own prefab height.
    EXPECT_EQ(RoadItem::TypeOf(*level().roadItemList[0]), RoadItemType::obstacle);
    // Kind 9 is laid under the padded name land_09 and counts as an explosion, while kind 10 at
    // index 6 is a box. Tests further down use both as hazards to be stepped over.
    EXPECT_EQ(RoadItem::TypeOf(*level().roadItemList[4]), RoadItemType::explosion);
    EXPECT_EQ(RoadItem::TypeOf(*level().roadItemList[6]), RoadItemType::box);
}

TEST_F(LevelManagerTest, ThinOrBrokenTablesNeverHangOrCrash) {
    const std::vector<std::vector<Row>> maps = {
        {},                                                 // no map at all
        {{1, 0, "0,0,0,0,0,0"}, {2, 0, "0,0,0,0,0,0"}},     // no middle fragments
        {{2, 0, "15,15"}},                                  // no start fragment
        {{1, 0, "a,,-3, 7x,100,12345"}, {2, 0, "0,15"}},    // garbage and unpooled kinds
        {{1, 0, "100"}, {4, 0, "9,10"}, {2, 0, "10,9,10"}}  // only hazards
    };
    for (size_t i = 0; i < maps.size(); ++i) {
        SCOPED_TRACE("map " + std::to_string(i));
        UseTables(maps[i]);
        // With both chances at 1 the key and chest placement runs on each of these maps, including
        // those with too few items to place anything on.
        config().keySpawnChance = 1.0f;
        config().chestSpawnChance = 1.0f;
        Build();
        // Even the table without rows has to give a track of at least one whole tile.
        EXPECT_GT(level().totalLength, 0);
        EXPECT_EQ(level().totalLength % 100, 0);
        for (const Node* coin : level().coinList) EXPECT_NE(coin, nullptr);
    }
    // Two different refusals are expected from the garbage map: 'a' is not a number at all, while
    // 12345 reads as a number but has no pool to be laid from.
    EXPECT_TRUE(game().log().Contains("'a' is not a road-item kind"));
    EXPECT_TRUE(game().log().Contains("kind 12345 cannot be laid here"));
}

TEST_F(LevelManagerTest, UnknownStageKeepsThePreviousLengthAndStillBuilds) {
    // Stages count from 1, so 0 finds no row. The build has to log that and still give whole
    // tiles.
    data().CurrentStageLevel = 0;
    Build();
    EXPECT_EQ(level().totalLength % 100, 0);
    EXPECT_FALSE(level().isRewardLevel());
    EXPECT_TRUE(game().log().Contains("stage 0 is not in the stage table"));
}

TEST_F(LevelManagerTest, PastTheLastStageTheLastStageIsRiddenWithItsLengthAndRewardLevel) {
    const int last = data().LastStage();
    const StageEntity* row = data().GetStageById(last);
    ASSERT_NE(row, nullptr);
    data().CurrentStageLevel = last;
    Build();
    const int lastLength = level().totalLength;
    // Track lengths vary a little with the fragments drawn, never creep away from the stage's.
    for (const int past : {last + 1, last + 1, last + 1, last + 1, last + 1, last + 50}) {
        data().CurrentStageLevel = past;
        // The previous pass left the win count at the reward race, so it is put back before
        // building.
        data().CurrentMapWinCount = 0;
        Build();
        // The tolerance is three tiles of 100.
        EXPECT_NEAR(level().totalLength, lastLength, 300) << past;
        EXPECT_FALSE(level().isRewardLevel()) << past;
        // A stage's last race is its reward level: with a mapWinCount of 3 that is the race ridden
        // at win count 2.
        data().CurrentMapWinCount = row->mapWinCount - 1;
        EXPECT_TRUE(level().isRewardLevel()) << past;
    }
    EXPECT_FALSE(game().log().Contains("is not in the stage table"));
}

// ---------------------------------------------------------------- rainbow

TEST_F(LevelManagerTest, RainbowFollowsTheStageRules) {
    CompetitionRecord record;
    GameUI ui(*ctx_, record, game().prefs());
    // The level reports where the rainbow starts through this pointer, and the test reads it back
    // from rainbowMarkerPosition.
    ctx_->ui = &ui;
    // At chance 1 the roll cannot fail, so whether a rainbow appears depends on the stage and race
    // alone.
    config().rainbowRampChance = 1.0f;
    struct Case {
        int stage, race;
        bool rainbow;
    };
    // Races count from 0. The first stage has no rainbow in any race, and stage 2 has one only in
    // its middle race.
    const Case cases[] = {{1, 0, false}, {1, 1, false}, {1, 2, false}, {2, 0, false},
                          {2, 1, true},  {2, 2, false}, {3, 0, true},  {4, 1, true}};
    for (const Case& c : cases) {
        // The counter only repeats the build; the generator runs on between passes, so each pass
        // makes new draws.
        for (int seed = 0; seed < 5; ++seed) {
            SCOPED_TRACE("stage " + std::to_string(c.stage) + " race " + std::to_string(c.race));
            data().CurrentStageLevel = c.stage;
            data().CurrentMapWinCount = c.race;
            Build();
            EXPECT_EQ(HasRainbow(), c.rainbow);
            // The marker is 400 when the track has a rainbow and -1 when it has none. A race with
            // a rainbow is often followed here by one without, so an old marker that was left
            // standing would show.
            EXPECT_EQ(ui.rainbowMarkerPosition, c.rainbow ? 400.0f : -1.0f);
            EXPECT_EQ(level().RainBow16000Ins != nullptr || level().RainBow16001Ins != nullptr, c.rainbow);
        }
    }
    // Stage 3, race 0 had its rainbow in the table above, so its absence now comes from the chance
    // alone.
    config().rainbowRampChance = 0.0f;
    data().CurrentStageLevel = 3;
    data().CurrentMapWinCount = 0;
    for (int i = 0; i < 10; ++i) {
        Build();
        EXPECT_FALSE(HasRainbow());
    }
}

TEST_F(LevelManagerTest, RainbowRampAndRoadArePlaced) {
    data().CurrentStageLevel = 2;
    data().CurrentMapWinCount = 1;
    Build();
    const auto& f = level().fragmentList;
    ASSERT_TRUE(HasRainbow());
    ASSERT_GE(f.size(), 3u);
    // The roll happens while the list holds the start and one early fragment.
    const int rainbow = f[2];
    ASSERT_TRUE(rainbow == LevelManager::kRainbowA || rainbow == LevelManager::kRainbowB);
    // The start and the first early fragment lie before the rainbow, so the rainbow fragment
    // begins at 25 times this number of rows.
    const int rowsBefore = Rows(f[0]) + Rows(f[1]);
    const Node* ramp = rainbow == LevelManager::kRainbowA ? level().RainBow16000Ins : level().RainBow16001Ins;
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(RoadItem::TypeOf(*ramp), RoadItemType::rainbow);
    EXPECT_FLOAT_EQ(ramp->position().x, 1.0f);
    // The ramp stands in the second row after those fragments. With 10 rows before it, z is 25 *
    // 11 + 12.5 = 287.5.
    EXPECT_FLOAT_EQ(ramp->position().z, 25.0f * (rowsBefore + 1) + 12.5f);
    // The rainbow fragment's own rows come after an extra half-fragment gap.
    const int gap = Rows(rainbow) / 2;
    // With 10 rows before and a rainbow fragment of 8 rows, the gap is 4 rows, so no item may lie
    // between z 250 and z 350. The halving is done in whole rows.
    for (const Node* item : level().roadItemList) {
        const float z = item->position().z;
        EXPECT_FALSE(z > 25.0f * rowsBefore && z < 25.0f * (rowsBefore + gap))
            << "item inside the gap at " << z;
    }

    Node* road = level().rainbowRoad();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->name, "Rainbom");
    EXPECT_EQ(road->position(), (Vec3{0.0f, level().RainbowHeight, 400.0f}));
    // The road is laid at scale zero, so it takes up no visible room until something scales it up.
    EXPECT_EQ(road->localScale(), Vec3::zero);
    EXPECT_EQ(level().rainbomColins.size(), 5u);  // 500 / 100 reward pieces
    const int children = road->childCount();
    EXPECT_EQ(children, 5 + 1 + 5);  // surface, collision copy, reward pieces

    // The next rainbow track reuses the road and only rebuilds its reward pieces.
    Build();
    ASSERT_TRUE(HasRainbow());
    EXPECT_EQ(level().rainbowRoad(), road);
    // An unchanged count shows that the reward pieces of the first track were not joined by a
    // second set.
    EXPECT_EQ(road->childCount(), children);
}

// A new rainbow track lays the same reward pieces again: what the last race switched off or
// knocked about is back as the prefab has it, with its colliders counting again.
TEST_F(LevelManagerTest, TheNextRainbowTrackStartsWithItsRewardPiecesAsLaid) {
    data().CurrentStageLevel = 2;
    data().CurrentMapWinCount = 1;
    Build();
    ASSERT_EQ(level().rainbomColins.size(), 5u);
    Node* piece = level().rainbomColins[1];
    ASSERT_GT(piece->childCount(), 0);
    Node* coin = nullptr;
    // The loop does not stop at a match, so the last child whose name begins with coin is the one
    // used.
    for (const auto& child : piece->children())
        if (child->name.rfind("coin", 0) == 0) coin = child.get();
    ASSERT_NE(coin, nullptr);
    const Vec3 coinAt = coin->localPosition();
    // Adds up the colliders on the piece's direct children. CollidersOf gives null for a node
    // without any, hence the test before reading the size.
    const size_t pieceColliders = [&] {
        size_t n = 0;
        for (const auto& child : piece->children())
            if (const auto* list = game().physics().CollidersOf(*child)) n += list->size();
        return n;
    }();
    ASSERT_GT(pieceColliders, 0u);
    // The race takes the coin and throws it aside; its collider is gone.
    coin->SetActive(false);
    coin->SetLocalPosition(coinAt + Vec3{3.0f, 1.0f, 0.0f});
    // Takes the coin's colliders out of the physics world while the node itself stays, which is
    // the state the rebuild has to undo.
    game().physics().RemoveTree(*coin);

    Build();
    ASSERT_TRUE(HasRainbow());
    ASSERT_EQ(level().rainbomColins.size(), 5u);
    EXPECT_EQ(level().rainbomColins[1], piece);  // the same piece, not a fresh copy
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->localPosition(), coinAt);
    ASSERT_NE(game().physics().CollidersOf(*coin), nullptr);
    // The pieces are 100 apart along the road, so their local z runs 0, 100, 200, 300, 400.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(level().rainbomColins[static_cast<size_t>(i)]->localPosition().z, 100.0f * i);
}

TEST_F(LevelManagerTest, RainbowRoadNeverRunsPastItsFivePieces) {
    // A length of 900 would call for nine pieces at 100 each, yet no more than five are laid.
    config().rainbowRewardLength = 900;
    // CreateRainBowMap is called directly here, without Init, so the pools have to be set up
    // first.
    level().PoolInit();
    level().CreateRainBowMap(400.0f);
    EXPECT_EQ(level().rainbomColins.size(), 5u);
}

// The rainbow road copied ahead in idle frames is laid as one built on the spot: the same pieces
// in the same order, each with its colliders, registered in that order.
TEST_F(LevelManagerTest, RainbowRoadBuiltAheadIsLaidAsOneBuiltOnTheSpot) {
    // Describes the road as one line for each direct child: its name and the number of colliders
    // in its whole subtree. The last collider id is carried across the entire road, so the ids
    // have to rise in depth-first order from the first piece to the last.
    const auto layout = [this](const Node& road) {
        std::vector<std::string> out;
        uint64_t lastId = 0;
        // A lambda has no name for itself inside its own body, so it is handed in as self to let
        // it recurse into the children.
        const auto count = [&](const Node& n, size_t& colliders, auto& self) -> void {
            if (const auto* list = game().physics().CollidersOf(n)) {
                for (const Collider* c : *list) {
                    EXPECT_GT(c->id(), lastId) << n.name << " was registered out of order";
                    lastId = c->id();
                }
                colliders += list->size();
            }
            for (const auto& child : n.children()) self(*child, colliders, self);
        };
        for (const auto& piece : road.children()) {
            size_t colliders = 0;
            count(*piece, colliders, count);
            out.push_back(piece->name + " " + std::to_string(colliders));
        }
        return out;
    };
    const auto rainbowTrack = [this] {
        data().CurrentStageLevel = 2;
        data().CurrentMapWinCount = 1;
        Build();
    };
    rainbowTrack();
    ASSERT_NE(level().rainbowRoad(), nullptr);
    const std::vector<std::string> onTheSpot = layout(*level().rainbowRoad());
    ASSERT_EQ(onTheSpot.size(), 11u);

    // Start over with a builder that had its idle frames first.
    level().ResetLevel();
    // The road outlives ResetLevel, and the test has to fetch it before level_ is replaced, since
    // the new LevelManager does not know it.
    Node* road = level().rainbowRoad();
    // Colliders are removed while the node still exists; after DestroyChild there would be no tree
    // left to walk.
    game().physics().RemoveTree(*road);
    game().sceneRoot().DestroyChild(road);
    level_ = std::make_unique<LevelManager>(*ctx_);
    // The context still points at the LevelManager that was just destroyed, so it gets the new one
    // before anything is laid.
    ctx_->levelManager = level_.get();
    level().PoolInit();
    // Each call stands for one idle frame, and the track is asked for only after all 200.
    for (int i = 0; i < 200; ++i) level().WarmUp();
    EXPECT_EQ(game().sceneRoot().Find("Rainbom"), nullptr) << "laid before any rainbow track";
    rainbowTrack();
    ASSERT_NE(level().rainbowRoad(), nullptr);
    EXPECT_EQ(layout(*level().rainbowRoad()), onTheSpot);
    EXPECT_EQ(level().rainbowRoad()->position(), (Vec3{0.0f, level().RainbowHeight, 400.0f}));
    EXPECT_EQ(level().rainbomColins.size(), 5u);
}

// ---------------------------------------------------------------- coins

TEST_F(LevelManagerTest, CoinRowsLeadUpToSafeItems) {
    for (int seed = 0; seed < 20; ++seed) {
        // The stage runs through 1 to 6 again and again, so coin rows are checked on different
        // tracks.
        data().CurrentStageLevel = 1 + seed % 6;
        data().CurrentMapWinCount = 0;
        Build();
        const auto& coins = level().coinList;
        const int row = config().coinsInRow;
        // Coins are stored row after row with a fixed number in each, which lets the loop below
        // step from one row's first coin to the next.
        ASSERT_EQ(coins.size() % row, 0u);
        // The tuned number is an upper limit: a draw that finds no fitting item leaves its row
        // out.
        EXPECT_LE(static_cast<int>(coins.size()), level().getCoinsTimes() * row);
        for (size_t i = 0; i < coins.size(); i += row) {
            const Vec3 first = coins[i]->position();
            // The item the row leads to lies 2.5 ahead of the first coin, on its lane.
            const Node* target = nullptr;
            for (const Node* item : level().roadItemList) {
                const Vec3 p = item->position();
                // Coins on the two leftmost lanes are moved 1 towards the middle: -5 becomes -4
                // and -3 becomes -2. The other lanes, from x -1 upwards, stay as they are.
                const float x = p.x < -2.0f ? p.x + 1.0f : p.x;
                if (std::fabs(p.z - 2.5f - first.z) < 1e-3f && x == first.x) target = item;
            }
            ASSERT_NE(target, nullptr) << "coin row at z " << first.z << " leads to nothing";
            EXPECT_FALSE(RoadItem::IsHazard(*target));
            // Kind 9 is ruled out by name as well as by the hazard test.
            EXPECT_EQ(target->name.find("09"), std::string::npos);
            for (int k = 0; k < row; ++k) {
                const Node& coin = *coins[i + k];
                EXPECT_EQ(coin.name, "front");
                EXPECT_FLOAT_EQ(coin.position().y, level().coinsY);
                EXPECT_FLOAT_EQ(coin.position().x, first.x);
                // The first coin is the one nearest the item, and the others trail back towards
                // the start, farForCoins apart. With a spacing of 2, a row whose first coin is at
                // 60 goes on at 58 and 56.
                EXPECT_NEAR(coin.position().z, first.z - config().farForCoins * k, 1e-4f);
            }
        }
    }
}

TEST_F(LevelManagerTest, CoinRowCountFollowsTheTuning) {
    EXPECT_EQ(level().getCoinsTimes(), 6);  // 30 coins in rows of 5
    // A row of no coins would make the count a division by zero; the answer has to be 0 rows, and
    // the build then lays no coins.
    config().coinsInRow = 0;
    EXPECT_EQ(level().getCoinsTimes(), 0);
    Build();
    EXPECT_TRUE(level().coinList.empty());
}

TEST_F(LevelManagerTest, CoinsOnAShortTrackStayOnTheList) {
    UseTables({{1, 0, "100,101,100,101,100"}, {2, 0, "0,0,0,0,0,0"}});
    Build();
    ASSERT_EQ(level().roadItemList.size(), 5u);
    // Only index 3 can be drawn on five items.
    ASSERT_EQ(level().coinList.size(), static_cast<size_t>(config().coinsInRow));
    // Item 3 is on lane 3, at x -5 + 2 * 3 = 1, which is far enough right not to be moved inwards.
    EXPECT_FLOAT_EQ(level().coinList[0]->position().x, 1.0f);
}

// ---------------------------------------------------------------- key and chest

TEST_F(LevelManagerTest, KeyInFirstHalfChestInSecondNeverOnHazards) {
    config().keySpawnChance = 1.0f;
    config().chestSpawnChance = 1.0f;
    for (int seed = 0; seed < 20; ++seed) {
        data().CurrentStageLevel = 1 + seed % 4;
        Build();
        const auto& items = level().roadItemList;
        const int n = static_cast<int>(items.size());
        ASSERT_NE(level().keyResIns, nullptr);
        ASSERT_NE(level().chestResIns, nullptr);
        const int k = level().keyIndex;
        // The key is not placed on the first three items, so a usable index starts at 3.
        ASSERT_GE(k, 3);
        EXPECT_FALSE(RoadItem::IsHazard(*items[k]));
        const Vec3 kp = items[k]->position();
        // The key hangs at height 1, a quarter unit beyond its item; the chest stands exactly
        // above its own, which the search below relies on.
        EXPECT_EQ(level().keyResIns->position(), (Vec3{kp.x, 1.0f, kp.z + 0.25f}));
        EXPECT_NEAR(level().keyResIns->localEulerAngles().z, 30.0f, 1e-3f);
        // The chest's index is found by comparing its position with each item. It stays -1 when
        // the chest stands over none of them, and the assert then stops before the list is
        // indexed.
        int c = -1;
        for (int i = 0; i < n; ++i) {
            const Vec3 p = items[i]->position();
            if (level().chestResIns->position() == Vec3{p.x, 1.0f, p.z}) c = i;
        }
        ASSERT_GE(c, 0);
        EXPECT_FALSE(RoadItem::IsHazard(*items[c]));
        EXPECT_LT(k, c) << "the key lies before the chest";
        // The halves are loose by a few items, because the key walks forward past hazards and the
        // chest can step three back. With 20 items the chest may be as early as index 8 and the
        // key as late as index 12.
        EXPECT_GE(c, n / 2 - 2);
        EXPECT_LT(k, n / 2 + 3);
    }
}

TEST_F(LevelManagerTest, ChestDrawOnTheKeyMovesThreeBack) {
    // Eight items; the key's only draw (3) walks over the hazards at 3 and 4 to 5, and the
    // chest's only draw (5) hits it.
    UseTables({{1, 0, "100,100,100,9,10,100"}, {2, 0, "100,100"}});
    config().keySpawnChance = 1.0f;
    config().chestSpawnChance = 1.0f;
    Build();
    ASSERT_EQ(level().roadItemList.size(), 8u);
    EXPECT_EQ(level().keyIndex, 5);
    // The key is at index 5, so the chest goes to 5 - 3 = 2, the third item of the first row, at x
    // -1 and z 12.5.
    const Vec3 p = level().roadItemList[2]->position();
    ASSERT_NE(level().chestResIns, nullptr);
    EXPECT_EQ(level().chestResIns->position(), (Vec3{p.x, 1.0f, p.z}));
}

TEST_F(LevelManagerTest, KeyAndChestWalksStopAtTheLastItem) {
    // From index 3 onwards the ten items are of kinds 9, 10, 203 and 204. Neither walk finds an
    // item to stop at, so nothing is placed even though both chances are 1.
    UseTables({{1, 0, "100,100,100,9,10,9"}, {2, 0, "10,9,203,204"}});
    config().keySpawnChance = 1.0f;
    config().chestSpawnChance = 1.0f;
    Build();
    EXPECT_EQ(level().keyResIns, nullptr);
    EXPECT_EQ(level().chestResIns, nullptr);
}

TEST_F(LevelManagerTest, NoKeyOrChestAtZeroChance) {
    config().keySpawnChance = 0.0f;
    config().chestSpawnChance = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Build();
        EXPECT_EQ(level().keyResIns, nullptr);
        EXPECT_EQ(level().chestResIns, nullptr);
    }
}

// ---------------------------------------------------------------- reward level

TEST_F(LevelManagerTest, RewardLevelLaysCoinLayoutsAndHidesKeyAndChest) {
    data().CurrentStageLevel = 2;
    // One win short of finishing the stage makes the next race its reward level.
    data().CurrentMapWinCount = data().GetStageById(2)->mapWinCount - 1;
    ASSERT_TRUE(level().isRewardLevel());
    Build();
    EXPECT_EQ(level().fragmentList, (std::vector<int>{1, 12002, 2}));
    // A track of 800 has 32 rows and gets 32 - 3 = 29 layouts. The last one stands at 25 * 28 +
    // 2.5 = 702.5, just inside the finish tile.
    const int count = level().totalLength / 25 - 3;
    ASSERT_EQ(static_cast<int>(level().rewardGoldItemList.size()), count);
    for (int i = 0; i < count; ++i) {
        const Node& piece = *level().rewardGoldItemList[i];
        EXPECT_TRUE(piece.activeSelf());
        EXPECT_EQ(piece.name.rfind("RewardGold_", 0), 0u);
        EXPECT_EQ(piece.position(), (Vec3{0.0f, level().coinsY, 25.0f * i + 2.5f}));
    }
    EXPECT_TRUE(level().coinList.empty());
    ASSERT_NE(level().keyResIns, nullptr);
    ASSERT_NE(level().chestResIns, nullptr);
    // Key and chest exist on a reward level but are switched off, which differs from a failed
    // roll, where both pointers stay null.
    EXPECT_FALSE(level().keyResIns->activeSelf());
    EXPECT_FALSE(level().chestResIns->activeSelf());
    EXPECT_FALSE(HasRainbow());

    // Coins taken in this race come back on the next reward level.
    level().rewardGoldItemList[0]->GetChild(0)->SetActive(false);
    Build();
    for (const Node* piece : level().rewardGoldItemList)
        for (const auto& coin : piece->children()) EXPECT_TRUE(coin->activeSelf());
}

TEST_F(LevelManagerTest, RewardLevelWithoutRewardIdUsesTheStageMiddle) {
    std::vector<StageEntity> stages = data().StageDataBase();
    // The list counts from 0 and stages from 1, so entry 4 is stage 5. Without a reward fragment
    // the track falls back on 10005, the stage's hand-made middle.
    stages[4].mapRewardID = 0;  // stage 5: 10005
    Catalogue c = data().catalogue();
    c.SetStages(stages);
    data().InitPlayerData(std::move(c), nullptr);
    data().isNoviceGuide = 0;
    data().CurrentStageLevel = 5;
    data().CurrentMapWinCount = stages[4].mapWinCount - 1;
    Build();
    EXPECT_EQ(level().fragmentList, (std::vector<int>{1, 10005, 2}));
}

// ---------------------------------------------------------------- tutorial

TEST_F(LevelManagerTest, TutorialTrackLaysEveryTileAndItsCoinLines) {
    data().isNoviceGuide = 1;
    data().CurrentStageLevel = 4;
    // The tutorial is entered through Start and not Build. Stage 4 is set beforehand to show that
    // the tutorial puts the player back on stage 1.
    level().Start();
    EXPECT_EQ(data().CurrentStageLevel, 1);
    EXPECT_EQ(level().levelIndex, "Highway 66");
    EXPECT_EQ(level().fragmentList, (std::vector<int>{1, 0, 2}));
    const int rows = Rows(1) + Rows(0) + Rows(2);
    // Integer division drops a part-filled tile, where a normal track is rounded up: 9 rows would
    // count as 2 tiles here and as 3 there.
    const int n = rows * 25 / 100;
    EXPECT_EQ(level().totalLength, 100 * n);
    const Node& box = *level().MapBox;
    // The start and finish pieces take one tile each, which leaves n - 2 for the middle. A normal
    // track keeps at most four such tiles and moves them along.
    EXPECT_EQ(ChildrenNamed(box, "Normal_road_type"), n - 2);  // every middle tile, no ring
    EXPECT_EQ(ChildrenNamed(box, "Start_road"), 1);
    EXPECT_EQ(ChildrenNamed(box, "End_Road"), 1);
    EXPECT_TRUE(level().roadResList.empty());
    // Road items are loaded straight under MapBox, not from the pools.
    ASSERT_FALSE(level().roadItemList.empty());
    for (const Node* item : level().roadItemList) {
        EXPECT_EQ(item->parent(), &box);
        EXPECT_FALSE(game().pools().IsSpawned(item));
    }
    // Two lines of coins around a third of the way.
    const float t = level().totalLength / 3.5f;
    std::vector<const Node*> coins;
    for (const auto& c : box.children())
        if (c->name == "col") coins.push_back(c.get());
    ASSERT_EQ(static_cast<int>(coins.size()), 2 * config().coinsInRow);
    for (const Node* coin : coins) {
        const Vec3 p = coin->position();
        // On a track of 700, t is 200: the left line lies from 187.5 up to but not including 200,
        // and the right line starts at 212.5. The small margin takes up float rounding.
        EXPECT_TRUE((p.x == -2.0f && p.z >= t - 12.5f - 1e-3f && p.z < t) ||
                    (p.x == 2.0f && p.z >= t + 12.5f - 1e-3f));
        EXPECT_FLOAT_EQ(p.y, level().coinsY);
    }

    // The first normal race afterwards clears the tutorial's pieces away.
    data().isNoviceGuide = 0;
    Build();
    EXPECT_EQ(ChildrenNamed(*level().MapBox, "col"), 0);
    EXPECT_LE(ChildrenNamed(*level().MapBox, "Normal_road_type"), 4);
}

// ---------------------------------------------------------------- reset and reuse

TEST_F(LevelManagerTest, ResetReturnsEverythingAndRebuildsDoNotLeak) {
    config().keySpawnChance = 1.0f;
    config().chestSpawnChance = 1.0f;
    Build();
    Build();
    // Counted after the second build, when the pieces that are kept between tracks already exist
    // and belong to the baseline.
    const size_t colliders = game().physics().colliderCount();
    for (int i = 0; i < 5; ++i) {
        data().CurrentStageLevel = 1;
        Build();
    }
    // Tracks differ in length, but the collider count stays within one track's spread.
    EXPECT_LT(game().physics().colliderCount(), colliders * 2);

    level().ResetLevel();
    EXPECT_TRUE(level().roadItemList.empty());
    EXPECT_TRUE(level().coinList.empty());
    EXPECT_EQ(level().keyResIns, nullptr);
    EXPECT_EQ(level().chestResIns, nullptr);
    for (const char* pool : {"spawn15", "spawn09", "spawn10", "spawn100", "spawn201", "spawn16", "spawn17"})
        EXPECT_EQ(game().pools().SpawnedCount(pool), 0) << pool;
    EXPECT_TRUE(level().fragmentCountDic.empty());
}

TEST_F(LevelManagerTest, StageChangeReloadsTheRoadArt) {
    data().CurrentStageLevel = 1;
    Build();
    EXPECT_EQ(level().levelIndex, "Highway 66");
    // Kept to compare addresses: a rebuild of the same stage has to leave this very node in place,
    // while a stage change may load another.
    const Node* start = level().startResIns;
    Build();
    EXPECT_EQ(level().startResIns, start) << "same stage keeps its placed start piece";
    data().CurrentStageLevel = 2;
    Build();
    EXPECT_EQ(level().levelIndex, "Red Rock Canyon");
    ASSERT_NE(level().startResIns, nullptr);
    EXPECT_EQ(level().oldLevelIndex, 2);
    // Exactly one active start and one active finish piece means that the previous stage's pieces
    // no longer show under MapBox.
    EXPECT_EQ(ChildrenNamed(*level().MapBox, "Start_road"), 1);
    EXPECT_EQ(ChildrenNamed(*level().MapBox, "End_Road"), 1);
}

// A stage whose art does not exist still lays a road with its start and finish.
TEST_F(LevelManagerTest, StageWithMissingArtRidesOnTheFirstStagesArt) {
    for (const char* art : {"", "No Such Valley"}) {
        Catalogue c = data().catalogue();
        std::vector<StageEntity> stages = c.Stages();
        ASSERT_GE(stages.size(), 2u);
        // Entry 1 is stage 2; the first stage keeps its art, which is what the missing art is
        // replaced with.
        stages[1].mapName = art;
        c.SetStages(stages);
        data().InitPlayerData(std::move(c), nullptr);
        data().isNoviceGuide = 0;
        data().CurrentStageLevel = 1;
        Build();
        data().CurrentStageLevel = 2;  // a stage change loads the new stage's art
        // Clears the messages of the stage 1 build and of the previous pass, so that the check
        // below can be met only by the build that follows.
        game().log().ClearCaptured();
        Build();
        EXPECT_EQ(level().levelIndex, "Highway 66") << art;
        ASSERT_NE(level().startResIns, nullptr) << art;
        EXPECT_NE(level().endCollider(), nullptr) << art;
        EXPECT_EQ(ChildrenNamed(*level().MapBox, "End_Road"), 1) << art;
        EXPECT_TRUE(game().log().Contains("that does not exist")) << art;
    }
}

TEST_F(LevelManagerTest, ShorterTrackHidesSpareRingTiles) {
    Build();
    ASSERT_EQ(level().roadResList.size(), 4u);
    // Six rows of 25 make 150, which is rounded up to 200. The first build has already filled the
    // ring with four tiles, and this track has no middle tile to show them on.
    UseTables({{1, 0, "0,0,0,0,0,0"}, {1, 0, "0"}, {1, 0, "0"}, {1, 0, "0"}, {2, 0, "0"}, {2, 0, "0"}});
    Build();
    ASSERT_EQ(level().totalLength, 200);
    int shown = 0;
    for (const Node* tile : level().roadResList) shown += tile->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 0);  // two tiles: start and finish only
}

TEST_F(LevelManagerTest, GroundRunsToTheFinish) {
    Build();
    // Thirty before the end of the track, so the point lies within the last tile. A ray from
    // height 1 straight down has to meet the ground there at height 0.
    const float z = level().totalLength - 30.0f;
    PhysicsWorld& physics = game().physics();
    const auto hit =
        physics.Raycast({0.0f, 1.0f, z}, {0.0f, -1.0f, 0.0f}, 3.0f, physics.layers().Mask({"Ground"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.0f, 0.02f);
}

TEST_F(LevelManagerTest, RiderMeetsEachItemOnItsLaneOnceAndTheFinish) {
    UseTables({{1, 0, "100,0,0,0,0,0"},
               {1, 0, "102,0,0,0,0,0"},
               {1, 0, "10,0,0,0,0,0"},
               {1, 0, "103,0,0,0,0,0"},
               {1, 0, "15,0,0,0,0,0"},
               {2, 0, "205,0,0,0,0,0"}});
    // Without coin rows the rider touches just the items of the table, so the expected list stays
    // exact.
    config().coinsInRow = 0;
    Build();
    ASSERT_EQ(level().totalLength, 200);
    // A rider's contact volume: a trigger box standing on the road, driven along lane 0.
    PhysicsWorld& physics = game().physics();
    Node* rider = game().sceneRoot().AddChild(std::make_unique<Node>("TestRider"));
    rider->SetLocalPosition({-5.0f, 0.0f, 0.0f});
    Collider& body =
        physics.Add(*rider, ColliderDesc{ColliderShape::Box, {0, 0.6f, 0}, {0.6f, 1.2f, 1.8f}, true});
    std::vector<std::string> met;
    ContactHandlers handlers;
    // The collider that is touched may belong to a child of the item, so the handler climbs the
    // parents until it meets an item type or the finish tag. Returning at once records one entry
    // per contact, and things that carry neither, such as the road, add nothing.
    handlers.onTriggerEnter = [&met](Collider& other) {
        for (const Node* n = &other.node(); n; n = n->parent()) {
            if (n->roadItemType != 0) {
                met.push_back(std::to_string(n->roadItemType));
                return;
            }
            if (n->tag == "end_collider") {
                met.push_back("end");
                return;
            }
        }
    };
    physics.SetReceiver(body, handlers);
    // Steps of 1 are shorter than the 1.8 long box, so it sweeps the lane without gaps. The loop
    // goes a little past 200 to be sure of crossing the finish.
    for (float z = 0.0f; z < 205.0f; z += 1.0f) {
        rider->SetLocalPosition({-5.0f, 0.0f, z});
        physics.Step(1.0f / 60.0f);
    }
    // ramp, pad, box, explosive, coin, diamond, then the finish line
    EXPECT_EQ(met, (std::vector<std::string>{"1", "2", "4", "3", "5", "10", "end"}));
    // The handler writes to the local list, so the collider is taken out before the test ends and
    // the list goes away.
    physics.RemoveTree(*rider);
    game().sceneRoot().DestroyChild(rider);
}

TEST_F(LevelManagerTest, EveryPooledKindHasAWorkingPrefab) {
    // Fills the two tables that the loops below walk through; no track needs to be built for this.
    level().PoolInit();
    for (const auto& [kind, pool] : level().roadSpawPoolDic) {
        EXPECT_TRUE(game().pools().HasPool(pool)) << kind;
    }
    for (const auto& [kind, path] : level().roadPrefabPoolDic) {
        auto node = game().resources().Load(path);
        ASSERT_NE(node, nullptr) << path;
        // Loading the prefab is not enough: without an item type the laid piece would mean nothing
        // to the checks made through RoadItem.
        EXPECT_NE(RoadItem::TypeOf(*node), RoadItemType::none) << path << " (kind " << kind << ")";
    }
    EXPECT_FALSE(game().log().Contains("has no template"));
}

}  // namespace
}  // namespace fr
