#include "app/platform/DesktopStartup.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/net/CurlHttpClient.hpp"
#include "app/platform/DesktopGame.hpp"
#include "app/platform/LazyHttpClient.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/Catalogue.hpp"
#include "game/services/Settings.hpp"

namespace fr {
namespace {

// What the loading scene opened and the main scene takes over. The store keeps a reference to the
// log it was opened with, so the two stay together until the Game is gone.
struct StartupHold {
    Log log;
    std::unique_ptr<PrefsStore> store;
};

Settings LoadSettings(const CommonOptions& common, const GameOptions& options, Log& log) {
    Settings settings = Settings::Load(options.dataDir, options.assetsDir, log);
    const std::string error = settings.ApplyOverrides({common.contentServer, common.channel});
    if (!error.empty()) log.Error("startup: " + error + "; using the settings file's values");
    return settings;
}

}  // namespace

void RunLoader(LoadingManager& loader, HttpClient& http, double frameSeconds,
               const std::function<void(const LoadingManager&)>& onFrame) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    auto next = Clock::now();
    while (!loader.done()) {
        http.Poll();
        loader.Update();
        if (onFrame) onFrame(loader);
        if (frameSeconds <= 0 || loader.state() != LoadingState::Downloading) {
            next = Clock::now();
            continue;
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
}

GameOptions StartUp(const CommonOptions& common, std::function<void(const LoadingManager&)> onFrame) {
    return StartUp(common, DesktopGameOptions(common), std::move(onFrame));
}

GameOptions StartUp(const CommonOptions& common, GameOptions desktop,
                    std::function<void(const LoadingManager&)> onFrame) {
    GameOptions options = std::move(desktop);
    auto hold = std::make_shared<StartupHold>();
    if (options.logFile) hold->log.OpenFile(*options.logFile);
    hold->log.SetEchoLevel(options.echoLevel);

    const Settings settings = LoadSettings(common, options, hold->log);
    auto reopen = options.openStore;
    if (reopen) hold->store = reopen(hold->log);
    MemoryPrefsStore noStore(&hold->log);  // the language then follows the device
    const PrefsStore& prefs = hold->store ? *hold->store : noStore;

    LoadingOptions loading;
    loading.dataFolder = options.dataDir;
    loading.contentServer = settings.contentServer;
    loading.channel = settings.DownloadsTables() ? settings.channel : LoadingManager::NoChannel;
    loading.deviceLanguage = options.deviceLanguage;
    // A downloaded bundle is checked on top of the built-in tables before it is accepted.
    std::optional<Catalogue> builtIn;
    if (loading.channel != LoadingManager::NoChannel) {
        Log quiet;
        quiet.SetEchoLevel(LogLevel::Error);
        builtIn = Catalogue::LoadBuiltIn(options.assetsDir / "tables", quiet);
        loading.builtInTables = &*builtIn;
    }
    {
        LazyHttpClient http([] { return std::make_unique<CurlHttpClient>(); });
        LoadingManager loader(prefs, http, hold->log, std::move(loading));
        RunLoader(loader, http, Clock::FixedStep, onFrame);
        options.acceptedBundle = loader.TakeAcceptedBundle();
    }
    options.settings = settings;

    // The Game opens its store through this: the one opened above the first time, a fresh open
    // after that (or when the first open failed).
    options.openStore = [hold, reopen](Log& gameLog) -> std::unique_ptr<PrefsStore> {
        if (hold->store) {
            hold->store->SetLog(&gameLog);
            return std::move(hold->store);
        }
        return reopen ? reopen(gameLog) : nullptr;
    };
    return options;
}

}  // namespace fr
