/*
 * Computes the menu's decisions from game data and plain numbers, without touching widgets. The
 * functions are static and keep no state, so the menu page can ask again whenever something
 * changes. Name handling shares one rule for character width, so measuring and cutting agree.
 */
#include "game/frontend/MainMenu.hpp"

#include <algorithm>

#include "game/data/GameData.hpp"
#include "ui/text/Utf8.hpp"

namespace fr {

namespace {
bool IsWide(char32_t c) {
    const bool ascii = c > 0 && c <= 126;
    const bool halfWidth = c >= 0xFF60 && c <= 0xFF9F;
    return !ascii && !halfWidth;
}
}  // namespace

int MainMenu::NameWidth(std::string_view utf8) {
    int width = 0;
    for (size_t pos = 0; pos < utf8.size();) width += IsWide(Utf8::DecodeNext(utf8, pos)) ? 2 : 1;
    return width;
}

std::string MainMenu::CutName(std::string_view utf8) {
    const std::string clean = Utf8::Sanitize(utf8);
    int width = 0, wide = 0;
    for (size_t pos = 0; pos < clean.size();) {
        const bool w = IsWide(Utf8::DecodeNext(clean, pos));
        width += w ? 2 : 1;
        wide += w ? 1 : 0;
    }
    // Twelve ASCII characters fit unchanged. Eight wide ones measure 16, so 12 - 8 = 4 are kept.
    // The result cannot exceed the limit, since each wide character already took one from the
    // count; twelve or more wide characters leave an empty name.
    if (width <= kNameWidth) return clean;
    // Keep the first (12 - wide characters) characters.
    const int keep = std::max(0, kNameWidth - wide);
    size_t pos = 0;
    // Advances by whole characters, so the cut never splits a UTF-8 sequence.
    for (int i = 0; i < keep && pos < clean.size(); ++i) Utf8::DecodeNext(clean, pos);
    return clean.substr(0, pos);
}

bool MainMenu::IsRiderName(const GameData& data, std::string_view name) {
    for (const AINameEntity& n : data.catalogue().AINames())
        if (n.name == name || n.nameCN == name) return true;
    return false;
}

bool MainMenu::ShopHasHint(GameData& data) {
    for (const ItemEntity& item : data.ItemDataBase()) {
        const bool owned = data.IsOwned(item.itemID);
        const float price = item.itemBuyPrice;
        // An id of 0 or less means no trial, hence the second test.
        if (item.itemID == data.CurrentTrySkinId && data.CurrentTrySkinId > 0) return true;
        // The reward type sets the unit of the price: a price of 5 means 5 coins, 5 diamonds,
        // stage 5 or a progress of 5 on that item.
        switch (item.itemRewardType) {
            case itemRewardType::gold:
                if (!owned && price <= static_cast<float>(data.coins)) return true;
                break;
            case itemRewardType::diamond:
                if (price <= static_cast<float>(data.Diamond)) return true;
                break;
            case itemRewardType::stage:
                if (!owned && price <= static_cast<float>(data.CurrentStageLevel)) return true;
                break;
            case itemRewardType::ad:
                if (!owned && price <= static_cast<float>(data.SkinProgressDictionary[item.itemID]))
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

bool MainMenu::CanSign(const GameData& data, DateTime now, bool unlimited) {
    if (unlimited) return true;
    // At 00:30 on the 10th the day began on the 9th at 01:00, so a sign-in at 14:00 on the 9th
    // still counts. From 01:00 on the 10th it no longer does.
    const DateTime todayAtOne(now.Date().Ticks() + DateTime::TicksPerSecond * 3600);
    // Before 01:00 the game day began yesterday at 01:00.
    const DateTime dayStart =
        now < todayAtOne ? DateTime(todayAtOne.Ticks() - DateTime::TicksPerDay) : todayAtOne;
    return data.LastSignTimeTicks < dayStart.Ticks();
}

float MainMenu::DangerousH(float safeAreaHeightPx, float screenHeightPx) {
    if (screenHeightPx <= 0) return 0;
    // The unsafe height is split evenly between top and bottom: 2400 safe pixels of 2668 are 1200
    // units, leaving (1334 - 1200) / 2 = 67.
    const float h = (kDesignHeight - safeAreaHeightPx * kDesignHeight / screenHeightPx) * 0.5f;
    return std::max(0.0f, h);
}

}  // namespace fr
