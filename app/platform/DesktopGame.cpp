#include "app/platform/DesktopGame.hpp"

#include <cstdlib>
#include <system_error>

#include "app/persistence/SqlitePrefsStore.hpp"
#include "app/platform/DataFolder.hpp"

namespace fr {

std::string DeviceLanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string v(value);
        return v.rfind("zh", 0) == 0 ? "Chinese" : "English";
    }
    return "English";
}

GameOptions DesktopGameOptions(const CommonOptions& common) {
    GameOptions options;
    options.dataDir = ResolveDataFolder(common.dataDir);
    options.assetsDir = ResolveAssetsFolder(common.assetsDir, common.argv0);
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    options.logFile = options.dataDir / "flipride.log";
    options.deviceLanguage = DeviceLanguageFromEnvironment();
    if (common.seed) options.seed = *common.seed;
    const auto storeFile = options.dataDir / "prefs.sqlite3";
    options.openStore = [storeFile](Log& log) -> std::unique_ptr<PrefsStore> {
        return SqlitePrefsStore::Open(storeFile, log);
    };
    return options;
}

}  // namespace fr
