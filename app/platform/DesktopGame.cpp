/*
 * Assembles the options a desktop Game is built from. Folders are resolved first because the log,
 * store and analytics paths derive from them; language and device facts are read on the spot. The
 * store, analytics, HTTP client and ad host are left as factories, which receive their log, clock
 * or settings when called.
 */
#include "app/platform/DesktopGame.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>

#include "app/net/CurlHttpClient.hpp"
#include "app/persistence/SqlitePrefsStore.hpp"
#include "app/platform/DataFolder.hpp"
#include "app/platform/DesktopDeviceFacts.hpp"
#include "app/platform/LazyHttpClient.hpp"
#include "app/services/DesktopAdHost.hpp"
#include "app/services/JsonlAnalyticsSink.hpp"

namespace fr {

// The order is the locale precedence of POSIX, and the first non-empty variable decides alone:
// LC_ALL=en_US.UTF-8 with LANG=zh_CN.UTF-8 gives English.
std::string DeviceLanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string v(value);
        return v.rfind("zh", 0) == 0 ? "Chinese" : "English";
    }
    return "English";
}

AnalyticsDeviceInfo DesktopDeviceInfo() {
    AnalyticsDeviceInfo info;
    info.deviceName = "Desktop";
    info.processorType = "unknown";
    info.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long kb = 0;
    // Reads just the first entry: `key` takes in the colon, and kB are divided down to MB. If the
    // entry is another one, the field keeps its default.
    if (meminfo >> key >> kb && key == "MemTotal:") info.systemMemorySize = static_cast<int>(kb / 1024);
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) info.processorType = line.substr(colon + 2);
            break;
        }
    }
    return info;
}

GameOptions DesktopGameOptions(const CommonOptions& common) {
    GameOptions options;
    options.dataDir = ResolveDataFolder(common.dataDir);
    options.assetsDir = ResolveAssetsFolder(common.assetsDir, common.argv0);
    std::error_code ec;
    // With an error code passed, a folder that cannot be created does not throw here.
    std::filesystem::create_directories(options.dataDir, ec);
    options.logFile = options.dataDir / "flipride.log";
    options.deviceLanguage = DeviceLanguageFromEnvironment();
    if (common.seed) options.seed = *common.seed;
    const auto storeFile = options.dataDir / "prefs.sqlite3";
    // The path is captured by value, so the factory stays valid after this function returns. A
    // null store from Open() is passed on to the caller.
    options.openStore = [storeFile](Log& log) -> std::unique_ptr<PrefsStore> {
        return SqlitePrefsStore::Open(storeFile, log);
    };
    // A local copy for the capture, independent of `options`, which is returned to the caller.
    const auto dataDir = options.dataDir;
    options.openAnalytics = [dataDir](const Clock& clock, Log& log) -> std::unique_ptr<AnalyticsSink> {
        return std::make_unique<JsonlAnalyticsSink>(dataDir, clock, log);
    };
    // The real client starts with the first download: most runs download nothing.
    options.openHttp = [](Log&) -> std::unique_ptr<HttpClient> {
        // Two stages: calling the factory makes only the light wrapper, and the inner lambda makes
        // the curl client.
        return std::make_unique<LazyHttpClient>([] { return std::make_unique<CurlHttpClient>(); });
    };
    options.deviceInfo = DesktopDeviceInfo();
    // The machine's processor and memory; the window adds the GPU name once its context exists.
    options.deviceFacts = DesktopDeviceFacts().Read("", {0, 0});
    options.openAdHost = [](const Settings& settings, const Clock& clock,
                            Log& log) -> std::unique_ptr<AdHost> {
        return std::make_unique<DesktopAdHost>(settings, clock, log);
    };
    return options;
}

}  // namespace fr
