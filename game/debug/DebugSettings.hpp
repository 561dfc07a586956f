#pragma once
// Reads the development switches from the debug settings file ("debug.json" in the app's data
// folder). Players have no such file, so every switch stays off and no debug tool is shown; a
// developer drops one in to switch the tools on. The file is one JSON object (comments allowed)
// whose keys are the switch names of DebugConfig, or the Chinese names of the player's and the
// sign-in's switches. A broken file is reported and ignored as a whole; a key of the wrong type,
// or one nobody knows, is reported and skipped while the rest still applies. Nothing here throws.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/debug/DebugConfig.hpp"

namespace fr {

class Log;

class DebugSettings {
  public:
    static constexpr std::string_view FileName = "debug.json";

    // The switches `dataDir`/debug.json sets, with CloseDebug applied; all off when it is absent.
    static DebugConfig Load(const std::filesystem::path& dataDir, Log& log);
    // The switches one parsed file sets (`where` names it in the log lines), CloseDebug applied.
    static DebugConfig Read(const nlohmann::json& values, const std::string& where, Log& log);
    // The master switch: every other switch off and the tools hidden.
    static void ApplyCloseDebug(DebugConfig& config);
};

// The Game's start-up reads its debug switches through this.
inline DebugConfig LoadDebugConfig(const std::filesystem::path& dataDir, Log& log) {
    return DebugSettings::Load(dataDir, log);
}

}  // namespace fr
