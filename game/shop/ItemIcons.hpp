#pragma once
// The picture a shop cell shows for an item: which drawn picture ("item/bike/sport") and the
// colour that tints it, per item model, read from assets/ui/shop_icons.json:
//   {"bike_02": {"picture": "item/bike/standard", "color": "#2e7cf6"}, ...}
// Items the file does not name show their kind's picture in their quality's colour, so a new item
// still reads as a bike or a flame before anyone draws it.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math/Color.hpp"

namespace fr {

class GameData;
class Log;
struct ItemEntity;

class ItemIcons {
  public:
    static constexpr const char* kFileName = "ui/shop_icons.json";  // under the assets folder

    struct Look {
        std::string picture;
        Color color = Color::white;
    };

    // Reads the file; a missing or broken file, or a broken entry, is logged (file and entry) and
    // left out, and the items it would have named fall back to their kind's picture.
    static ItemIcons Load(const std::filesystem::path& file, Log& log);
    static ItemIcons Parse(const nlohmann::json& doc, std::string_view source, Log& log);

    Look For(const ItemEntity& item, const GameData& data) const;
    // The picture of an item kind ("bike", "rider", "mark", "turbo", "action").
    static std::string_view KindPicture(std::string_view itemType);
    size_t size() const { return byModel_.size(); }

  private:
    std::map<std::string, Look, std::less<>> byModel_;
};

}  // namespace fr
