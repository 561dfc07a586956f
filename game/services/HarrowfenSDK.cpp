/*
 * Turns a named reward request into one numbered video and reduces the host's notices about it to
 * a single "true" or "false" answer. A request picks its placement id, replaces whatever video was
 * current and starts a load; the host's later notices carry the video's number. Each notice passes
 * through Accept, which compares that number with the current one, so late notices from a replaced
 * or finished video are logged and go no further. Failures and closing both clear the current
 * number before answering. Starting the SDKs and reading the placement settings are separate steps
 * that leave this state alone.
 */
#include "game/services/HarrowfenSDK.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.hpp"
#include "game/data/GameData.hpp"

namespace fr {

namespace {

using Entry = std::vector<std::string> HarrowfenSDK::Placements::*;

// One row serves two lookups: settings are read by `entry`, requests are resolved by `placement`,
// and both reach the same list through `member`. The names need not match: "doubleCoins" is
// configured as "doubleAd".
struct PlacementRoute {
    const char* placement;  // the game's name
    const char* entry;      // the entry's name in the settings
    Entry member;
};

using P = HarrowfenSDK::Placements;
// The size must equal the number of rows. With too few, the spare rows would hold null names,
// which the lookups below would then read as text.
constexpr std::array<PlacementRoute, 11> kRoutes{{
    {"quest", "questAd", &P::questAd},
    {"sign", "signAd", &P::signAd},
    {"revive", "reviveAd", &P::reviveAd},
    {"doubleCoins", "doubleAd", &P::doubleAd},
    {"photo", "photoAd", &P::photoAd},
    {"chest", "chestAd", &P::chestAd},
    {"activity", "activityAd", &P::activityAd},
    {"shop", "shopAd", &P::shopAd},
    {"try", "tryAd", &P::tryAd},
    {"stamina", "staminaAd", &P::staminaAd},
    {"lucky", "luckyAd", &P::luckyAd},
}};

// The length must match exactly, so empty text fails. The cast is needed because the character
// tests are undefined for negative `char` values, which non-ASCII bytes can be.
bool AllOf(std::string_view value, size_t length, int (*test)(int)) {
    return value.size() == length && std::all_of(value.begin(), value.end(), [test](char c) {
               return test(static_cast<unsigned char>(c)) != 0;
           });
}

}  // namespace

// Merges into the current values: an absent or unusable entry leaves its list untouched. For
// example, {"shopAd": ["shop"]} has one text, so it is reported and the old shopAd stays, while
// the other entries are still read.
void HarrowfenSDK::Placements::ReadFrom(const nlohmann::json& values, const std::string& where, Log& log) {
    if (!values.is_object()) {
        log.Warning(where + ": ad placements must be an object of named entries");
        return;
    }
    for (const PlacementRoute& route : kRoutes) {
        auto it = values.find(route.entry);
        if (it == values.end()) continue;
        const bool usable =
            it->is_array() && it->size() >= 2 &&
            std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) { return v.is_string(); });
        if (!usable) {
            log.Warning(where + ": ad placement \"" + route.entry +
                        "\" must be a list of at least two texts (name, id); kept as it was");
            continue;
        }
        this->*route.member = it->get<std::vector<std::string>>();
    }
}

HarrowfenSDK::HarrowfenSDK(AdHost& host, GameData& data, Scheduler& scheduler, Log& log,
                           std::function<void(std::string_view)> answer, Placements placements)
    : host_(host),
      data_(data),
      scheduler_(scheduler),
      log_(log),
      answer_(std::move(answer)),
      placements_(std::move(placements)) {}

HarrowfenSDK::~HarrowfenSDK() {
    if (video_ != 0) host_.ReleaseRewardedVideo(video_);
}

void HarrowfenSDK::SetPresentation(AdPresentation* presentation) {
    presentation_ = presentation ? presentation : &silent_;
}

// The two services are judged separately, so a bad app key does not stop attribution. A missing
// value is logged as information, a malformed one as a warning.
void HarrowfenSDK::Start(const std::string& appId, const std::string& appKey,
                         const std::string& developerKey) {
    if (appId.empty() || appKey.empty()) {
        log_.Info("rewarded-video SDK: no app id or key configured; not initialised");
    } else if (!IsValidAppId(appId) || !IsValidAppKey(appKey)) {
        log_.Warning(
            "rewarded-video SDK: the configured app id must be 4 digits and the app key 16 hex digits; "
            "not initialised");
    } else {
        host_.InitRewardedVideoSdk(appId, appKey);
    }
    if (developerKey.empty()) {
        log_.Info("attribution: no developer key configured; not initialised");
    } else if (!IsValidDeveloperKey(developerKey)) {
        log_.Warning(
            "attribution: the configured developer key must be 22 letters or digits; not initialised");
    } else {
        host_.InitAttribution(developerKey);
    }
}

bool HarrowfenSDK::IsValidAppId(std::string_view value) {
    return AllOf(value, 4, [](int c) { return std::isdigit(c); });
}

bool HarrowfenSDK::IsValidAppKey(std::string_view value) {
    return AllOf(value, 16, [](int c) { return std::isxdigit(c); });
}

bool HarrowfenSDK::IsValidDeveloperKey(std::string_view value) {
    return AllOf(value, 22, [](int c) { return std::isalnum(c); });
}

// Empty until the first videoAdInit creates the request.
std::string HarrowfenSDK::currentPlacementId() const {
    return request_ ? request_->placementId : std::string();
}

// Names are matched exactly, including case. The result points into `placements_`, so it lives no
// longer than this object.
const std::vector<std::string>* HarrowfenSDK::EntryFor(std::string_view placement) const {
    for (const PlacementRoute& route : kRoutes) {
        if (placement == route.placement) return &(placements_.*route.member);
    }
    return nullptr;
}

// Needs `request_` to exist already; videoAdInit creates it first. In both early returns the load
// still goes ahead, with the id of the last placement that had one.
void HarrowfenSDK::ApplyPlacement(std::string_view placement) {
    const std::vector<std::string>* entry = EntryFor(placement);
    if (!entry) {
        log_.Debug("rewarded video: unknown placement \"" + std::string(placement) + "\", previous id kept");
        return;
    }
    if (entry->size() < 2) {
        log_.Debug("rewarded video: placement \"" + std::string(placement) +
                   "\" has no ad network id configured; previous id kept");
        return;
    }
    request_->placementId = (*entry)[1];
}

void HarrowfenSDK::videoAdInit(std::string_view placement) {
    log_.Info("激励视频初始化!");
    if (!request_) request_.emplace();
    ApplyPlacement(placement);
    placementName_ = std::string(placement);
    // A tip still counting down belongs to the previous video; the overlay now waits for this one.
    scheduler_.Cancel(overlayTimer_);
    if (video_ != 0) host_.ReleaseRewardedVideo(video_);
    // The number is set before the load call, so a notice raised during that call is already
    // accepted. Numbers are not reused: if video 1 is replaced by 2, a late close of 1 is refused
    // and produces no answer.
    video_ = nextVideo_++;
    host_.LoadRewardedVideo(video_, *request_, *this);
}

bool HarrowfenSDK::Accept(std::uint64_t video, std::string_view notice) {
    const bool current = video != 0 && video == video_;
    log_.Debug("rewarded video " + std::string(notice) + " (placement \"" + placementName_ + "\")" +
               (current ? "" : ", from a replaced video: ignored"));
    return current;
}

// Callers must have passed Accept, which guarantees a non-zero number. The exchange zeroes
// `video_` before the host is called, so a notice raised during the release is refused.
void HarrowfenSDK::EndVideo() {
    host_.ReleaseRewardedVideo(std::exchange(video_, 0));
}

bool HarrowfenSDK::SoundOn() const {
    return data_.SoundSwitch == 1;
}

void HarrowfenSDK::Fail(std::string_view notice, std::string_view error, const char* tipTerm) {
    log_.Warning("rewarded video " + std::string(notice) + ": " + std::string(error));
    presentation_->ShowOverlayTip(tipTerm);
    // The overlay stays up while the tip shows. `presentation_` is looked up when the timer fires,
    // so a presentation swapped in meanwhile gets the call.
    overlayTimer_ = scheduler_.Invoke(owner_, kTipSeconds, [this] { presentation_->RemoveWaitingOverlay(); });
    // The video is over: release the waiting feature with "no reward" rather than leave it armed.
    EndVideo();
    answer_("false");
}

void HarrowfenSDK::OnServerSuccess(std::uint64_t video) {
    // The result is unused because this notice is only logged; play end and clicks are handled the
    // same way.
    Accept(video, "server success");
}

void HarrowfenSDK::OnServerFailure(std::uint64_t video, std::string_view error) {
    if (Accept(video, "server failure")) Fail("server failure", error, "errorTip1");
}

void HarrowfenSDK::OnLoadSuccess(std::uint64_t video) {
    if (!Accept(video, "load success")) return;
    if (host_.IsRewardedVideoReady(video)) host_.PlayRewardedVideo(video);
}

void HarrowfenSDK::OnLoadFailure(std::uint64_t video, std::string_view error) {
    if (Accept(video, "load failure")) Fail("load failure", error, "errorTip3");
}

void HarrowfenSDK::OnPlayStart(std::uint64_t video) {
    if (!Accept(video, "play start")) return;
    if (SoundOn()) presentation_->SetCameraAudioEnabled(false);
    presentation_->MutePlayerEngine();
    presentation_->RemoveWaitingOverlay();
}

void HarrowfenSDK::OnPlayEnd(std::uint64_t video) {
    Accept(video, "play end");
}

void HarrowfenSDK::OnPlayFailure(std::uint64_t video, std::string_view error) {
    if (Accept(video, "play failure")) Fail("play failure", error, "errorTip2");
}

void HarrowfenSDK::OnClicked(std::uint64_t video) {
    Accept(video, "clicked");
}

void HarrowfenSDK::OnClosed(std::uint64_t video, bool completed) {
    if (!Accept(video, completed ? "closed, completed" : "closed before the end")) return;
    if (SoundOn()) presentation_->SetCameraAudioEnabled(true);
    // Must come before the answer: if the receiver requests another video straight away, ending
    // afterwards would release that new video instead of this one.
    EndVideo();
    if (completed) {
        log_.Info("广告回调成功!");
        answer_("true");
    } else {
        answer_("false");
    }
}

}  // namespace fr
