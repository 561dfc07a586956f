// Every prefab the game ships loads cleanly (every visual names a known shape), and the bike and
// rider models keep the nodes the game animates and looks up by name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/resources/Resources.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// Prefab paths as the game names them ("PlayerChoose/bike_02"), skipping the test fixtures.
std::vector<std::string> ShippedPrefabs(const fs::path& root) {
    std::vector<std::string> out;
    const fs::path prefabs = root / "prefabs";
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        fs::path rel = fs::relative(entry.path(), prefabs);
        if (*rel.begin() == "test") continue;
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    return out;
}

struct ShippedPrefabs_ : testing::Test {
    ShippedPrefabs_() { log.SetCapture(true); }
    Log log;
    Resources resources{FLIPRIDE_SOURCE_ASSETS, log};
};

TEST_F(ShippedPrefabs_, EveryPrefabLoadsWithoutComplaint) {
    const auto paths = ShippedPrefabs(FLIPRIDE_SOURCE_ASSETS);
    ASSERT_GT(paths.size(), 50u);
    for (const std::string& path : paths) {
        EXPECT_NE(resources.Load(path), nullptr) << path;
    }
    // Unknown shapes and unknown fields are both reported through the log.
    for (const std::string& line : log.Captured()) ADD_FAILURE() << line;
}

bool IsModel(const std::string& path, const char* prefix) {
    return path.rfind(std::string("PlayerChoose/") + prefix, 0) == 0;
}

TEST_F(ShippedPrefabs_, BikesKeepTheNodesTheGameFindsByName) {
    int bikes = 0;
    for (const std::string& path : ShippedPrefabs(FLIPRIDE_SOURCE_ASSETS)) {
        if (!IsModel(path, "bike_")) continue;
        ++bikes;
        auto bike = resources.Load(path);
        ASSERT_NE(bike, nullptr) << path;
        EXPECT_TRUE(bike->extra.contains("item")) << path;
        EXPECT_NE(bike->Find("Body/RoundGas"), nullptr) << path;
        const Node* crown = bike->Find("Crown_mesh_001");
        ASSERT_NE(crown, nullptr) << path;
        EXPECT_FALSE(crown->activeSelf()) << path << ": the crown shows only on the leader";
        for (const char* name : {"FrontWheel", "BackWheel"}) {
            const Node* wheel = bike->Find(name);
            ASSERT_NE(wheel, nullptr) << path << " " << name;
            ASSERT_FALSE(wheel->visuals.empty()) << path << " " << name;
            // Spinning the node about x turns the tyre in place: it sits on the wheel centre,
            // and the wheel touches the ground the bike stands on.
            const Primitive& tyre = wheel->visuals.front();
            EXPECT_EQ(tyre.offset, Vec3::zero) << path << " " << name;
            EXPECT_NEAR(wheel->localPosition().y, tyre.size.x * 0.5f, 0.02f) << path << " " << name;
        }
    }
    EXPECT_GT(bikes, 0);
}

TEST_F(ShippedPrefabs_, RidersKeepTheNodesTheGameAnimates) {
    int riders = 0;
    for (const std::string& path : ShippedPrefabs(FLIPRIDE_SOURCE_ASSETS)) {
        if (!IsModel(path, "rider_")) continue;
        ++riders;
        auto rider = resources.Load(path);
        ASSERT_NE(rider, nullptr) << path;
        EXPECT_TRUE(rider->extra.contains("item")) << path;
        for (const char* name : {"Torso", "Helmet", "Arms", "Legs"}) {
            const Node* part = rider->Find(name);
            ASSERT_NE(part, nullptr) << path << " " << name;
            EXPECT_FALSE(part->visuals.empty()) << path << " " << name;
        }
        // The torso bends at the hips: its pivot is below the helmet's and above the seat.
        const float hips = rider->Find("Torso")->localPosition().y;
        EXPECT_LT(hips, rider->Find("Helmet")->localPosition().y - 0.3f) << path;
        EXPECT_GT(hips, 0.7f) << path;
    }
    EXPECT_GT(riders, 0);
}

}  // namespace
}  // namespace fr
