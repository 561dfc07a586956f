#pragma once
// The cheat panel's commands, without the widgets: each button of the panel names one command,
// some of which read a number from the panel's input field. A command changes the profile only
// through GameData's methods (and stamina through the stamina system), and answers with the hint
// the panel shows under its field (empty: none).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fr {

class EventManager;
class GameConfig;
class GameData;
class Localization;
class StaminaSystem;
struct DebugConfig;

class GMCommands {
  public:
    struct Services {
        GameData& data;
        EventManager& events;
        StaminaSystem& stamina;
        GameConfig& config;
        DebugConfig& debug;
        const Localization& localization;
    };

    struct Result {
        bool done = false;  // the command ran (a value command with no usable value did not)
        std::string hint;   // shown under the input field; empty clears it
    };

    // Every command, by the name of its button; "CloseBtn" belongs to the panel itself.
    static constexpr std::string_view kCommands[] = {
        "AddCoinBtn",    "AddDiamondBtn", "AddStamina",    "SetLevelBtn",      "LevelProgressBtn",
        "TouchSpeedBtn", "KeysBtn",       "CompleteQuest", "DebuffAI",         "SkinSwitchBtn",
        "LuckyBtn",      "StartPosBtn",   "SignNoLimit",   "SignFromFirstDay", "ClearDataBtn"};

    explicit GMCommands(Services services);

    // Completes the quest in slot 0..3 (the quest system wires it; unset: the command does nothing).
    std::function<void(int slot)> completeQuest;

    // Runs the command of `button` with the input field's `value`.
    Result Run(std::string_view button, std::string_view value);
    // Whether the command reads the input field.
    static bool NeedsValue(std::string_view button);
    // The field's text as a decimal number truncated toward zero and kept within int's range;
    // nothing when it is not a number.
    static std::optional<int> ParseValue(std::string_view text);

  private:
    Result RunWithValue(std::string_view button, int value);
    Result RunToggle(std::string_view button);
    Result SwitchSkins();
    std::string Flag(std::string_view term, bool on) const;

    Services s_;
};

}  // namespace fr
