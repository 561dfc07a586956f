#pragma once
// Builds the desktop Game: folders from the command line, the SQLite preferences store in the
// data folder, the log file, the device language from the environment.
#include <memory>

#include "app/cli/CommonOptions.hpp"
#include "game/Game.hpp"

namespace fr {

GameOptions DesktopGameOptions(const CommonOptions& common);
// "zh…" in LC_ALL / LC_MESSAGES / LANG reads as Chinese; anything else as English.
std::string DeviceLanguageFromEnvironment();
// Processor and memory of this machine, for the analytics start-up properties.
AnalyticsDeviceInfo DesktopDeviceInfo();

}  // namespace fr
