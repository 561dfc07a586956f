#pragma once
// The start-up loader: picks the language (and with it the logo), fetches the table bundle from the
// content server, accepts it when this app version may use it and caches it, falls back to the
// cached bundle and then to the built-in tables, and runs the progress bar while the main scene
// loads. Headless game logic: the loading page reads the bar, the text and the logo from here.
//
// Frames: call Update() once per frame. The loader does not poll the HTTP client: the client is
// shared with other downloads, so whoever runs the frame loop calls its Poll() once per frame,
// before Update().
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpClient.hpp"
#include "game/data/BundleCache.hpp"
#include "game/data/TableBundle.hpp"

namespace fr {

class Catalogue;
class Log;
class PrefsStore;

enum class LoadingState { ChoosingLanguage, Starting, Downloading, Checking, UsingCache, LoadingScene, Done };
const char* LoadingStateName(LoadingState state);

// Where the tables of the main scene come from.
enum class LoadingTables { BuiltIn, Downloaded, Cached };

struct LoadingOptions {
    std::filesystem::path dataFolder{};  // the cache lives under it
    std::string contentServer{};         // base address, e.g. "https://host"
    std::string channel = "none";        // "none": no download, no cache, built-in tables
    std::string deviceLanguage{};        // e.g. "zh_CN", "Chinese", "en_US"
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 60;
    // A server that sends nothing for this long is given up for the cache or the built-in tables.
    double stallTimeoutSeconds = 8;
    size_t maxBundleBytes = 32 * 1024 * 1024;
    // The built-in tables a downloaded bundle is laid over; when given, a bundle whose tables would
    // break play (checked on top of these) is refused and the cache is left as it was.
    const Catalogue* builtInTables = nullptr;
    // The engine's progress of the held-back main-scene load, 0..0.9, asked once per frame of the
    // scene phase. Empty: a load that reaches 0.9 over `simulatedSceneFrames` frames.
    std::function<float()> sceneLoadProgress{};
    int simulatedSceneFrames = 6;
};

class LoadingManager {
  public:
    static constexpr const char* NoChannel = "none";
    static constexpr const char* NextSceneName = "MainScene";

    // Chooses the language and the logo at once.
    LoadingManager(const PrefsStore& prefs, HttpClient& http, Log& log, LoadingOptions options);

    // One frame. The first one starts the loader; does nothing once done.
    void Update();
    // Decides between download and direct scene load; Update() calls it on the first frame.
    void Start();

    LoadingState state() const { return state_; }
    bool done() const { return state_ == LoadingState::Done; }
    // Every state entered, in order (the transient ones included).
    const std::vector<LoadingState>& history() const { return history_; }

    const std::string& CurrentLanguage() const { return currentLanguage_; }
    // The logo under "Logo": 0 for "CN", 1 for every other language.
    int LogoIndex() const { return currentLanguage_ == "CN" ? 0 : 1; }
    const std::string& bundleUrl() const { return url_; }

    // The last progress shown, kept across the download and the scene phase.
    float progressValue() const { return progressValue_; }
    float barValue() const { return bar_; }
    const std::string& progressText() const { return text_; }

    LoadingTables tables() const { return tables_; }
    const TableBundle* acceptedBundle() const { return accepted_ ? &*accepted_ : nullptr; }
    // Hands the accepted bundle over to the profile (nothing: built-in tables).
    std::optional<TableBundle> TakeAcceptedBundle();

  private:
    enum class Phase { Download, Scene };

    void Enter(LoadingState state);
    void ChooseLanguage(const PrefsStore& prefs);
    void UpdateDownload();
    void CheckDownload();
    bool CreateAssetBundleData(const std::string& bytes);
    std::string RejectReason(const std::optional<TableBundle>& bundle);
    void LoadCacheData();
    void ByteToFile(const std::string& bytes);
    void LoadScene();
    void UpdateScene();
    float SceneLoadProgress();
    void ShowProgress(float phaseProgress, Phase phase);
    void LogProblems(const std::vector<TableProblem>& problems, std::string_view what);

    HttpClient& http_;
    Log& log_;
    LoadingOptions options_;
    BundleCache cache_;
    std::string url_;
    std::string currentLanguage_;
    LoadingState state_ = LoadingState::ChoosingLanguage;
    std::vector<LoadingState> history_;
    std::shared_ptr<HttpDownload> download_;
    std::optional<TableBundle> accepted_;
    LoadingTables tables_ = LoadingTables::BuiltIn;
    float progressValue_ = 0;
    float bar_ = 0;
    std::string text_ = "0 %";
    bool activationAllowed_ = false;
    int sceneFrames_ = 0;
};

}  // namespace fr
