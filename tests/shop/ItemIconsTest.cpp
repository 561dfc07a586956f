// The shop cells' pictures: the shipped file gives every catalogue item a picture of its own kind,
// items of one tab never look alike, and a broken file or entry leaves the items on their kind's
// picture with a log line naming the fault.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "game/data/GameData.hpp"
#include "game/shop/ItemIcons.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class ItemIconsTest : public GameFixture {
  protected:
    void SetUp() override {
        log_.SetCapture(true);
        log_.SetEchoEnabled(false);
    }
    Log log_;
};

// "mark" items are trails; every other kind draws under its own name.
std::string KindFolder(const std::string& itemType) {
    return "item/" + std::string(itemType == "mark" ? "trail" : itemType) + "/";
}

TEST_F(ItemIconsTest, EveryShippedItemShowsAPictureOfItsKindAndNoTwoInATabAlike) {
    StartGame();
    const ItemIcons icons = ItemIcons::Load(SourceAssets() / ItemIcons::kFileName, log_);
    EXPECT_TRUE(log_.Captured().empty()) << log_.Captured().front();
    std::set<std::pair<std::string, std::string>> seen;  // (kind, picture + colour)
    for (const ItemEntity& item : game().data().ItemDataBase()) {
        const ItemIcons::Look look = icons.For(item, game().data());
        EXPECT_TRUE(look.picture.starts_with(KindFolder(item.itemType)))
            << item.itemName << " shows " << look.picture;
        const Color c = look.color;
        const std::string key =
            look.picture + "/" + std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b);
        EXPECT_TRUE(seen.emplace(item.itemType, key).second) << item.itemName << " looks like another item";
    }
    EXPECT_GE(icons.size(), game().data().ItemDataBase().size());
}

TEST_F(ItemIconsTest, BrokenEntriesAreLeftOutAndTheirItemsShowTheirKind) {
    StartGame();
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "bike_02": {"picture": "item/bike/sport", "color": "#ff0000"},
        "bike_01": {"picture": "../etc/passwd", "color": "#ff0000"},
        "bike_03": {"picture": "item/bike/dirt", "color": "red"},
        "bike_04": 7
    })");
    const ItemIcons icons = ItemIcons::Parse(doc, "shop_icons.json", log_);
    EXPECT_EQ(icons.size(), 1u);
    for (const char* model : {"bike_01", "bike_03", "bike_04"})
        EXPECT_TRUE(log_.Contains(std::string("shop_icons.json: \"") + model + "\"")) << model;

    const GameData& data = game().data();
    const ItemIcons::Look named = icons.For(*data.GetItemById(2), data);
    EXPECT_EQ(named.picture, "item/bike/sport");
    EXPECT_FLOAT_EQ(named.color.r, 1.0f);
    // Left out: the kind's picture in the quality's colour.
    const ItemEntity& dirt = *data.GetItemById(1);
    const ItemIcons::Look fallback = icons.For(dirt, data);
    EXPECT_EQ(fallback.picture, ItemIcons::KindPicture("bike"));
    const Color quality = data.QualityColors[static_cast<size_t>(dirt.itemQuality)];
    EXPECT_FLOAT_EQ(fallback.color.b, quality.b);
}

TEST_F(ItemIconsTest, AMissingOrUnreadableFileIsLoggedAndEveryItemShowsItsKind) {
    StartGame();
    const ItemIcons missing = ItemIcons::Load(dataFolder.path() / "none.json", log_);
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_TRUE(log_.Contains("none.json"));
    const std::filesystem::path broken = dataFolder.path() / "broken.json";
    std::ofstream(broken) << "{\"bike_02\": ";
    EXPECT_EQ(ItemIcons::Load(broken, log_).size(), 0u);
    EXPECT_TRUE(log_.Contains("broken.json"));
    EXPECT_EQ(ItemIcons::Parse(nlohmann::json::array(), "list.json", log_).size(), 0u);
    EXPECT_TRUE(log_.Contains("list.json"));
    for (const char* kind : {"bike", "rider", "mark", "turbo", "action"})
        EXPECT_TRUE(ItemIcons::KindPicture(kind).starts_with(KindFolder(kind))) << kind;
}

}  // namespace
}  // namespace fr::test
