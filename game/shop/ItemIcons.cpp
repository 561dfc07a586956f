/*
 * Maps item models to a picture and a tint for the shop cells. Load reads the file and hands the
 * document to Parse, which keeps the entries ParseLook accepts and logs the rest one by one. For
 * then answers from that map, or builds a look from the item's type and quality. Because of that
 * fallback, an empty map is a valid result and a failed load needs no handling by the caller.
 */
#include "game/shop/ItemIcons.hpp"

#include <optional>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/resources/JsonText.hpp"
#include "game/data/GameData.hpp"

namespace fr {

namespace {
constexpr std::string_view kPicturePrefix = "item/";

// One entry, or nothing with `error` saying what is wrong with it.
std::optional<ItemIcons::Look> ParseLook(const nlohmann::json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "expected an object with \"picture\" and \"color\"";
        return std::nullopt;
    }
    const auto picture = entry.find("picture");
    // The type is tested before get_ref, which throws when the value is not a string.
    if (picture == entry.end() || !picture->is_string() ||
        !picture->get_ref<const std::string&>().starts_with(kPicturePrefix)) {
        error = "\"picture\" must be a text starting with \"item/\"";
        return std::nullopt;
    }
    const auto color = entry.find("color");
    // A missing entry, a value that is not text and an unreadable colour all end as no tint, so
    // one message covers the three.
    const std::optional<Color> tint = color != entry.end() && color->is_string()
                                          ? Color::FromHtml(color->get_ref<const std::string&>())
                                          : std::nullopt;
    if (!tint) {
        error = "\"color\" must be \"#RRGGBB\" or \"#RRGGBBAA\"";
        return std::nullopt;
    }
    return ItemIcons::Look{picture->get<std::string>(), *tint};
}
}  // namespace

ItemIcons ItemIcons::Load(const std::filesystem::path& file, Log& log) {
    std::string error;
    const std::optional<std::string> text = JsonText::ReadFile(file, error, 1u << 20);
    // Parsing is skipped when reading failed, so error still holds the reason from the step that
    // went wrong.
    std::optional<nlohmann::json> doc = text ? JsonText::Parse(*text, error) : std::nullopt;
    if (!doc) {
        log.Warning("shop pictures: " + file.filename().string() + ": " + error +
                    "; items show their kind's picture");
        return {};
    }
    return Parse(*doc, file.filename().string(), log);
}

ItemIcons ItemIcons::Parse(const nlohmann::json& doc, std::string_view source, Log& log) {
    ItemIcons icons;
    if (!doc.is_object()) {
        log.Warning(std::string(source) + ": expected an object of item models");
        return icons;
    }
    for (const auto& [model, entry] : doc.items()) {
        std::string error;
        if (std::optional<Look> look = ParseLook(entry, error))
            icons.byModel_.emplace(model, std::move(*look));
        else
            log.Warning(std::string(source) + ": \"" + model + "\": " + error + "; left out");
    }
    return icons;
}

std::string_view ItemIcons::KindPicture(std::string_view itemType) {
    if (itemType == "bike") return "item/bike/standard";
    if (itemType == "rider") return "item/rider/plain";
    if (itemType == "mark") return "item/trail/tracks";
    if (itemType == "turbo") return "item/turbo/flame";
    // The action picture doubles as the answer for an unknown type, so the result is not empty for
    // any input.
    return "item/action/fist";
}

ItemIcons::Look ItemIcons::For(const ItemEntity& item, const GameData& data) const {
    if (const auto it = byModel_.find(item.itemModel); it != byModel_.end()) return it->second;
    // A negative quality would wrap to a huge index here, so the one bound check sends it to
    // white, like a quality past the end of the table.
    const size_t quality = static_cast<size_t>(item.itemQuality);
    const Color tint = quality < data.QualityColors.size() ? data.QualityColors[quality] : Color::white;
    return {std::string(KindPicture(item.itemType)), tint};
}

}  // namespace fr
