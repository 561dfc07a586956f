#include "game/debug/GMCommands.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/i18n/Localization.hpp"
#include "game/daily/StaminaSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {

namespace {

constexpr std::string_view kValueCommands[] = {"AddCoinBtn",  "AddDiamondBtn",    "AddStamina",
                                               "SetLevelBtn", "LevelProgressBtn", "TouchSpeedBtn",
                                               "KeysBtn",     "CompleteQuest"};
constexpr int kQuestSlots = 4;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

GMCommands::GMCommands(Services services) : s_(services) {}

bool GMCommands::NeedsValue(std::string_view button) {
    return std::find(std::begin(kValueCommands), std::end(kValueCommands), button) !=
           std::end(kValueCommands);
}

std::optional<int> GMCommands::ParseValue(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    // Huge numbers stop at int's limits instead of wrapping round.
    const double whole =
        std::clamp(std::trunc(number), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<int>(whole);
}

GMCommands::Result GMCommands::Run(std::string_view button, std::string_view value) {
    if (!NeedsValue(button)) return RunToggle(button);
    if (Trimmed(value).empty()) return {false, s_.localization.Get("GMNeedValue")};
    const std::optional<int> number = ParseValue(value);
    if (!number) return {false, s_.localization.Get("GMBadValue")};
    return RunWithValue(button, *number);
}

GMCommands::Result GMCommands::RunWithValue(std::string_view button, int value) {
    GameData& data = s_.data;
    if (button == "AddCoinBtn") {
        data.ChangeCoins(value);  // the menu counters' signed change: a negative value takes coins away
    } else if (button == "AddDiamondBtn") {
        data.ChangeDiamonds(value);
    } else if (button == "AddStamina") {
        s_.stamina.AddStamina(value);
    } else if (button == "SetLevelBtn") {
        // Stages outside the stage table would leave the track builder without a stage.
        data.SetStageProgress(std::clamp(value, 1, data.LastStage()), data.CurrentMapWinCount);
    } else if (button == "LevelProgressBtn") {
        data.SetStageProgress(data.CurrentStageLevel, std::max(0, value));
    } else if (button == "TouchSpeedBtn") {
        s_.config.touchRideSpeed = static_cast<float>(value);
        s_.config.ComputeDerived();  // the flight values follow the riding speed
    } else if (button == "KeysBtn") {
        data.SetKeys(value);
        return {true, s_.localization.Format("GMKeys", data.keys)};
    } else if (button == "CompleteQuest") {
        if (value < 1 || value > kQuestSlots || !completeQuest) return {false, {}};
        completeQuest(value - 1);
    } else {
        return {false, {}};
    }
    return {true, {}};
}

GMCommands::Result GMCommands::RunToggle(std::string_view button) {
    DebugConfig& debug = s_.debug;
    if (button == "DebuffAI") {
        s_.data.EludeAllItem = true;
        s_.data.CloseAITransfer = true;
        return {true, {}};
    }
    if (button == "SkinSwitchBtn") return SwitchSkins();
    if (button == "LuckyBtn") {
        debug.debugLuckyBox = !debug.debugLuckyBox;
        return {true, Flag("GMLuckyBox", debug.debugLuckyBox)};
    }
    if (button == "StartPosBtn") {
        debug.QuickEnd = !debug.QuickEnd;
        return {true, Flag("GMQuickEnd", debug.QuickEnd)};
    }
    if (button == "SignNoLimit") {
        debug.SignNoLimit = !debug.SignNoLimit;
        return {true, {}};
    }
    if (button == "SignFromFirstDay") {
        debug.SignFromZero = !debug.SignFromZero;
        return {true, {}};
    }
    if (button == "ClearDataBtn") {
        s_.data.OnDeleteAll();
        return {true, {}};
    }
    return {false, {}};
}

GMCommands::Result GMCommands::SwitchSkins() {
    GameData& data = s_.data;
    const std::vector<ItemEntity>& items = data.ItemDataBase();
    const bool allOwned = std::all_of(items.begin(), items.end(),
                                      [&](const ItemEntity& item) { return data.IsOwned(item.itemID); });
    if (!allOwned) {
        for (const ItemEntity& item : items) data.AddOwned(item.itemID);
        return {true, s_.localization.Get("GMAllSkins")};
    }
    // Back to the starting kit. The mark, turbo and action a returning player always keeps stay
    // owned and worn, so no slot is left wearing an item the player no longer owns.
    const int kit[] = {GameData::kDefaultBikeId, GameData::kDefaultRiderId, GameData::kDefaultMarkId,
                       GameData::kDefaultTurboId, GameData::kDefaultActionId};
    // The profile has no way to give items back, so the list is cut here and the change announced
    // as any other change of the owned items; the periodic save stores it.
    data.HaveSkinList.assign(std::begin(kit), std::end(kit));
    s_.events.OwnedItemsChanged.Raise(GameData::kDefaultBikeId);
    for (int id : kit) data.Equip(id);  // the player's model is rebuilt on the change
    return {true, s_.localization.Get("GMDefaultSkins")};
}

std::string GMCommands::Flag(std::string_view term, bool on) const {
    return s_.localization.Format(term, on);
}

}  // namespace fr
