#include "game/data/LoadingManager.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/Version.hpp"
#include "game/data/GameData.hpp"
#include "game/data/Records.hpp"
#include "game/data/TableChecker.hpp"

namespace fr {
namespace {

// Past this point of the phase's progress the bar jumps to the end of the phase: the engine never
// reports more than 0.9 for a scene load that waits for activation.
constexpr float kHeldBackProgress = 0.9f;
constexpr float kReadyTolerance = 1e-4f;

std::string BundleAddress(std::string base, const std::string& channel) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/new/" + channel + "/tablebundle";
}

const char* Flag(bool value) {
    return value ? "True" : "False";
}

std::string VersionText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

const char* LoadingStateName(LoadingState state) {
    switch (state) {
        case LoadingState::ChoosingLanguage:
            return "choosing language";
        case LoadingState::Starting:
            return "starting";
        case LoadingState::Downloading:
            return "downloading";
        case LoadingState::Checking:
            return "checking";
        case LoadingState::UsingCache:
            return "using cache";
        case LoadingState::LoadingScene:
            return "loading scene";
        case LoadingState::Done:
            return "done";
    }
    return "?";
}

LoadingManager::LoadingManager(const PrefsStore& prefs, HttpClient& http, Log& log, LoadingOptions options)
    : http_(http),
      log_(log),
      options_(std::move(options)),
      cache_(options_.dataFolder),
      url_(BundleAddress(options_.contentServer, options_.channel)) {
    history_.push_back(state_);
    ChooseLanguage(prefs);
}

void LoadingManager::Enter(LoadingState state) {
    state_ = state;
    history_.push_back(state);
}

// The stored choice wins; a first start follows the device, as the profile does later.
void LoadingManager::ChooseLanguage(const PrefsStore& prefs) {
    currentLanguage_ = GameData::LanguageForDevice(options_.deviceLanguage);
    const auto stored = prefs.TryGetString("CurrentLanguage");
    if (stored && (*stored == "CN" || *stored == "EN"))
        currentLanguage_ = *stored;
    else if (prefs.HasKey("CurrentLanguage"))
        log_.Warning("loading: stored \"CurrentLanguage\" is not CN or EN; using " + currentLanguage_);
}

void LoadingManager::Start() {
    if (state_ != LoadingState::ChoosingLanguage) return;
    Enter(LoadingState::Starting);
    if (options_.channel == NoChannel) {
        LoadScene();
        return;
    }
    HttpRequest request;
    request.url = url_;
    request.connectTimeoutSeconds = options_.connectTimeoutSeconds;
    request.totalTimeoutSeconds = options_.totalTimeoutSeconds;
    request.stallTimeoutSeconds = options_.stallTimeoutSeconds;
    request.maxBytes = options_.maxBundleBytes;
    download_ = http_.Get(std::move(request));
    Enter(LoadingState::Downloading);
}

void LoadingManager::Update() {
    switch (state_) {
        case LoadingState::ChoosingLanguage:
            Start();
            break;
        case LoadingState::Downloading:
            UpdateDownload();
            break;
        case LoadingState::Checking:
            CheckDownload();
            break;
        case LoadingState::LoadingScene:
            UpdateScene();
            break;
        case LoadingState::Starting:
        case LoadingState::UsingCache:
        case LoadingState::Done:
            break;
    }
}

void LoadingManager::UpdateDownload() {
    if (!download_->isDone()) {
        ShowProgress(download_->progress(), Phase::Download);
        return;
    }
    log_.Info("loading: 配置文件加载 .." + url_);
    const bool httpError = download_->isHttpError();
    const bool networkError = download_->isNetworkError();
    if (httpError || (networkError && url_.find("http") != std::string::npos)) {
        log_.Warning(std::string("loading: HTTP error ") + Flag(httpError) +
                     ", 配置文件加载异常.., network error " + Flag(networkError) + ": " + download_->error());
        download_.reset();
        LoadCacheData();
        return;
    }
    // The end of the download phase shows for one frame (half the bar) before the bundle is opened.
    ShowProgress(download_->progress(), Phase::Download);
    Enter(LoadingState::Checking);
}

void LoadingManager::CheckDownload() {
    const std::string bytes = download_->body();
    download_.reset();
    if (CreateAssetBundleData(bytes)) ByteToFile(bytes);
}

// Accepts the download when this app version may use it; otherwise the cache takes over.
bool LoadingManager::CreateAssetBundleData(const std::string& bytes) {
    std::vector<TableProblem> problems;
    auto bundle = TableBundle::Parse(bytes, "downloaded bundle", problems);
    const std::string reason = RejectReason(bundle);
    if (!reason.empty()) {
        LogProblems(problems, "downloaded bundle");
        log_.Warning("loading: the downloaded bundle from " + url_ + " is not used: " + reason);
        LoadCacheData();
        return false;
    }
    LogProblems(problems, "downloaded bundle");
    accepted_ = std::move(bundle);
    tables_ = LoadingTables::Downloaded;
    LoadScene();
    return true;
}

// Empty when the bundle may be used: it opened, has `basics`, and its minimum version is at most
// this app's version number.
std::string LoadingManager::RejectReason(const std::optional<TableBundle>& bundle) {
    if (!bundle) return "it is not a table bundle";
    if (!bundle->Has(table::basics)) return "it has no basics table";
    const auto minimum = bundle->MinimumVersion();
    if (!minimum) return "its basics table has no \"最小版本号\" row";
    if (!VersionCheck(*minimum))
        return "it needs app version " + VersionText(*minimum) + ", this app is " +
               VersionText(AppVersionNumber());
    if (options_.builtInTables) {
        std::vector<TableProblem> breaking;
        for (auto& problem : TableChecker::CheckBundle(*bundle, *options_.builtInTables))
            if (!problem.IsHarmless()) breaking.push_back(std::move(problem));
        if (!breaking.empty()) {
            LogProblems(breaking, "downloaded bundle");
            return "its tables have " + std::to_string(breaking.size()) + " problem(s) that would break play";
        }
    }
    return {};
}

// The cached bundle is taken without a version check: it was accepted by this version or an
// older one. Without a usable cache the main scene keeps the built-in tables.
void LoadingManager::LoadCacheData() {
    Enter(LoadingState::UsingCache);
    if (cache_.Exists()) {
        std::string error;
        std::vector<TableProblem> problems;
        std::optional<TableBundle> bundle;
        if (auto bytes = cache_.Read(error, options_.maxBundleBytes))
            bundle = TableBundle::Parse(*bytes, cache_.path().filename().string(), problems);
        LogProblems(problems, "cached bundle");
        if (bundle) {
            accepted_ = std::move(bundle);
            tables_ = LoadingTables::Cached;
        } else {
            log_.Warning("loading: the cached bundle " + cache_.path().string() +
                         " cannot be used; built-in tables" + (error.empty() ? "" : ": " + error));
        }
    }
    LoadScene();
}

void LoadingManager::ByteToFile(const std::string& bytes) {
    std::string error;
    if (!cache_.Write(bytes, error)) log_.Error("loading: 缓存配置文件异常 " + error);
}

void LoadingManager::LoadScene() {
    Enter(LoadingState::LoadingScene);
    activationAllowed_ = false;
    sceneFrames_ = 0;
}

// The first frame is the routine's wait; from the next one the load runs held back until the bar
// is full, and the scene is active one frame after activation was allowed.
void LoadingManager::UpdateScene() {
    if (activationAllowed_) {
        const char* from = tables_ == LoadingTables::Downloaded ? "downloaded"
                           : tables_ == LoadingTables::Cached   ? "cached"
                                                                : "built-in";
        log_.Info(std::string("loading: ") + NextSceneName + " starts with the " + from + " tables");
        Enter(LoadingState::Done);
        return;
    }
    ShowProgress(SceneLoadProgress(), Phase::Scene);
    if (progressValue_ >= 1.0f) activationAllowed_ = true;
}

float LoadingManager::SceneLoadProgress() {
    ++sceneFrames_;
    float progress = kHeldBackProgress;
    if (options_.sceneLoadProgress) {
        progress = options_.sceneLoadProgress();
    } else if (sceneFrames_ < options_.simulatedSceneFrames) {
        progress = kHeldBackProgress * static_cast<float>(sceneFrames_) /
                   static_cast<float>(options_.simulatedSceneFrames);
    }
    // A held-back load that is ready reports 0.9; one reporting a hair less (rounding) must not
    // keep the bar, and with it the game, waiting forever.
    if (!(progress < kHeldBackProgress - kReadyTolerance)) return kHeldBackProgress;
    return std::max(progress, 0.0f);
}

void LoadingManager::ShowProgress(float phaseProgress, Phase phase) {
    const float p = progressValue_ < kHeldBackProgress ? std::clamp(phaseProgress, 0.0f, 1.0f) : 1.0f;
    progressValue_ = p;
    bar_ = phase == Phase::Download ? p * 0.5f : p * 0.5f + 0.5f;
    text_ = std::to_string(static_cast<int>(bar_ * 100.0f)) + " %";
}

void LoadingManager::LogProblems(const std::vector<TableProblem>& problems, std::string_view what) {
    for (const auto& problem : problems)
        log_.Warning("loading: " + std::string(what) + ": " + problem.ToString());
}

std::optional<TableBundle> LoadingManager::TakeAcceptedBundle() {
    std::optional<TableBundle> bundle = std::move(accepted_);
    accepted_.reset();
    return bundle;
}

}  // namespace fr
