/*
 * Sends a rewarded video request either to harrowfen_ or over the host bridge, and brings both
 * kinds of answer back to CallbackAd, which waits on the scheduler before running the feature's
 * callback. adCallback_ is the single slot tying a request to its answer. Interstitial pacing runs
 * beside this: checkIsShowInterstitial weighs the race count against the closes that
 * InterstitialAdClosedEvent has counted. The stamina and race sources are wired after
 * construction, and a stamina source must be set before Start if the start-up time is to be sent.
 */
#include "game/services/SDKTool.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/Settings.hpp"

namespace fr {

// harrowfen_ is built before adCallback_, which is declared after it, so its answer lambda must
// not run during construction. The two moves out of options take different members and do not
// disturb each other.
SDKTool::SDKTool(Services services, Options options)
    : host_(services.host),
      data_(services.data),
      config_(services.config),
      events_(services.events),
      scheduler_(services.scheduler),
      settings_(services.settings),
      log_(services.log),
      bridge_(services.host, services.config, services.random, services.log,
              std::move(options.bridgeClassName)),
      harrowfen_(
          services.host, services.data, services.scheduler, services.log,
          [this](std::string_view result) { CallbackAd(result); }, std::move(options.placements)) {
    // Connected in the body, once all members exist, so an incoming message finds adCallback_ and
    // the counters initialised.
    host_.Connect(
        [this](std::string_view name, std::string_view argument) { OnHostMessage(name, argument); });
}

SDKTool::~SDKTool() {
    // The connected handler captures this, so an empty one replaces it before the members are
    // destroyed.
    host_.Connect({});
}

void SDKTool::SetPresentation(AdPresentation* presentation) {
    // Null falls back to the silent member, which keeps presentation_ callable without checks. The
    // pointer is not owned and must stay valid while it is set.
    presentation_ = presentation ? presentation : &silentPresentation_;
    // Receives the argument as given, null included, not the silent fallback.
    harrowfen_.SetPresentation(presentation);
}

void SDKTool::SetAnalytics(AdAnalytics* analytics) {
    analytics_ = analytics ? analytics : &silentAnalytics_;
}

void SDKTool::SetStaminaSource(std::function<int()> currentStamina) {
    currentStamina_ = std::move(currentStamina);
}

void SDKTool::SetInterstitialRaceCounter(std::function<int()> races, std::function<void()> resetRaces) {
    racesSinceCycle_ = std::move(races);
    resetRaces_ = std::move(resetRaces);
}

void SDKTool::Start() {
    log_.Info("初始化SDK....");
    SendStaminaTime();
    harrowfen_.Start(settings_.adAppId, settings_.adAppKey, settings_.attributionKey);
}

// ---- Rewarded video ----

void SDKTool::rewardVideo(std::string_view placement, AdCallback callback) {
    // Counts requests, whatever their outcome; AccuLookADCompletedTimes rises only for paid
    // answers.
    ++data_.AccuLookADTimes;
    presentation_->ShowWaitingOverlay();
    // Only one feature waits at a time: a later request takes the place of an unanswered one.
    if (adCallback_) log_.Debug("rewarded video: an unanswered request was replaced");
    // Stored before the video is started, so an answer that arrives during the call below already
    // finds its request.
    adCallback_ = std::move(callback);
    if (bridge_.RoutesThroughHarrowfen()) {
        harrowfen_.videoAdInit(placement);
    } else {
        bridge_.ShowRewardVideo();
    }
}

void SDKTool::WatchRewardedAd(const RewardedAd& ad, AdCallback callback) {
    const std::string* other = ad.otherParam ? &*ad.otherParam : nullptr;
    analytics_->LogADEvent(ad.adType, other);
    if (ad.tellHostClick) adClick(ad.placement);
    // ad is captured by value because this wrapper runs after the answer and its delay, when the
    // caller's object may be gone.
    rewardVideo(ad.placement, [this, ad, callback = std::move(callback)](bool paid) {
        if (callback) callback(paid);
        if (!paid) return;
        analytics_->LogADCompletedEvent(ad.adType, ad.otherParam ? &*ad.otherParam : nullptr);
        if (ad.tellHostComplete) adComplete(ad.placement);
    });
}

void SDKTool::CallbackAd(std::string_view result) {
    // Taking the callback below empties the slot, so a second answer to the same request ends here
    // and cannot pay twice.
    if (!adCallback_) {
        log_.Debug("rewarded video answer \"" + std::string(result) + "\" with no request waiting: ignored");
        return;
    }
    // The answer belongs to the request waiting now; a request made during the delay waits for its own.
    AdCallback callback = std::exchange(adCallback_, nullptr);
    // The ad SDK wrapper keeps the overlay itself (its tips stay a second); the host's own videos
    // leave it to the answer.
    if (!bridge_.RoutesThroughHarrowfen()) presentation_->RemoveWaitingOverlay();
    // Only the exact text "true" pays; anything else counts as a failure.
    const bool paid = result == "true";
    if (!paid && result != "false")
        log_.Warning("rewarded video answer \"" + std::string(result) + "\" read as failed");
    // paid is worked out beforehand because result is a view whose text may not last through the
    // delay. HasPendingAd is already false during this wait unless a new request came in.
    scheduler_.Invoke(owner_, kAnswerDelay, [this, paid, callback = std::move(callback)] {
        if (paid) {
            AnswerSuccess(callback);
        } else {
            AnswerFailure(callback);
        }
    });
}

void SDKTool::AnswerSuccess(const AdCallback& callback) {
    events_.LookAD.Raise();
    presentation_->OnAdCompleted();
    // Raised before the callback, so a feature that reads the total while granting its reward sees
    // this video included.
    ++data_.AccuLookADCompletedTimes;
    if (callback) callback(true);
    log_.Info("广告播放成功---->");
}

void SDKTool::AnswerFailure(const AdCallback& callback) {
    if (callback) callback(false);
    log_.Info("广告播放失败---->");
}

// ---- Messages to the host ----

void SDKTool::adClick(std::string_view placement) {
    bridge_.Call("adClickEvent", placement);
}
void SDKTool::adComplete(std::string_view placement) {
    bridge_.Call("adImpressionEvent", placement);
}
void SDKTool::TrackingSetEvent(std::string_view name) {
    bridge_.Call("TrackingSetEvent", name);
}
void SDKTool::showBanner() {
    bridge_.Call("showBanner");
}
void SDKTool::hideBanner() {
    bridge_.Call("hideBanner");
}
void SDKTool::displayBanner() {
    bridge_.Call("displayBanner");
}
void SDKTool::showInterstitial() {
    bridge_.Call("showInterstitial");
}
void SDKTool::isOpenNotification() {
    bridge_.Call("isOpenNotification");
}
void SDKTool::openNotification() {
    bridge_.Call("openNotification");
}
void SDKTool::registerPush() {
    bridge_.Call("registerPush");
}
void SDKTool::levelEvent(int level) {
    bridge_.Call("levelEvent", level);
}

void SDKTool::OnStageReached(int stage) {
    // Reaching stage 2, 6 or 11 sends level 1, 5 or 10. Nothing is remembered, so a stage passed
    // in again is reported again.
    if (stage == 2 || stage == 6 || stage == 11) levelEvent(stage - 1);
}

bool SDKTool::SaveImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        log_.Warning("photo export: the picture is empty; nothing handed to the host");
        return false;
    }
    return bridge_.Call("SaveImage", bytes);
}

int SDKTool::StaminaFullSeconds(int staminaMax, int currentStamina) {
    // With a cap of 30, stamina 18 gives 12 * 300 = 3600 seconds and stamina 30 gives 0. Stamina
    // 31 gives -300, which the next line turns into kStaminaOverCapSeconds.
    const int seconds = (staminaMax - currentStamina) * kSecondsPerStamina;
    return seconds < 0 ? kStaminaOverCapSeconds : seconds;
}

void SDKTool::saveTime(int currentStamina) {
    bridge_.Call("saveTime", StaminaFullSeconds(config_.staminaMax, currentStamina));
}

void SDKTool::SendStaminaTime() {
    if (!currentStamina_) {
        log_.Debug("stamina-full time not sent: stamina is not known yet");
        return;
    }
    saveTime(currentStamina_());
}

// ---- Interstitial pacing ----

SDKTool::Pacing SDKTool::CurrentPacing() const {
    // Strictly greater: a player whose play count equals newToOldPlayCount still gets the new-user
    // numbers.
    const bool established = data_.GetPlayTimes() > config_.newToOldPlayCount;
    if (established) return {config_.oldUserPlayLimit, config_.oldUserPlayCount};
    return {config_.newUserPlayLimit, config_.newUserPlayCount};
}

int SDKTool::RacesSinceCycle() const {
    return racesSinceCycle_ ? racesSinceCycle_() : 0;
}

bool SDKTool::checkIsShowInterstitial() {
    // A player who has not rated the game, or who was offered a rewarded video this race, is spared.
    if (isPlayedVideo_ || data_.IsRated != 1) return false;
    if (!racesSinceCycle_) {
        log_.Debug("interstitial skipped: the race counter is not connected");
        return false;
    }
    const Pacing pacing = CurrentPacing();
    // With racesNeeded 3 and perCycle 2, nothing shows before the third race, and nothing more
    // once two closes have been counted.
    if (RacesSinceCycle() < pacing.racesNeeded || isShowInterstitialTimes_ >= pacing.perCycle) return false;
    // Asking does not raise isShowInterstitialTimes_; only the host's close message does.
    showInterstitial();
    return true;
}

void SDKTool::InterstitialAdClosedEvent() {
    ++isShowInterstitialTimes_;
    const Pacing pacing = CurrentPacing();
    // At or past the cycle's count (not only exactly at it) so an extra close can never stall pacing.
    if (RacesSinceCycle() >= pacing.racesNeeded && isShowInterstitialTimes_ >= pacing.perCycle) {
        // Races and closes restart together. With racesNeeded 3 and perCycle 2, a second close
        // after four races sets both back, and the next interstitial waits for three new races.
        if (resetRaces_) resetRaces_();
        isShowInterstitialTimes_ = 0;
    }
}

// ---- Host callbacks ----

void SDKTool::RewardedVideoAvailabilityChangedEvent(std::string_view available) {
    if (available == "true") {
        isRewardedVideoAvailable_ = true;
        // Stays set when availability is later lost; it blocks checkIsShowInterstitial until
        // ResetPlayedVideo is called.
        isPlayedVideo_ = true;
    } else {
        isRewardedVideoAvailable_ = false;
    }
}

void SDKTool::UpdateStaminaAmount(std::string_view argument) {
    if (argument == "true") SendStaminaTime();
}

void SDKTool::IsOpenNotification(std::string_view argument) {
    if (argument == "true") notification_ = false;
}

void SDKTool::OnHostMessage(std::string_view name, std::string_view argument) {
    // Names must match exactly, including case, so they have to stay in step with what the host
    // sends.
    if (name == "CallbackAd") {
        CallbackAd(argument);
    } else if (name == "RewardedVideoAvailabilityChangedEvent") {
        RewardedVideoAvailabilityChangedEvent(argument);
    } else if (name == "InterstitialAdClosedEvent") {
        InterstitialAdClosedEvent();
    } else if (name == "UpdateStaminaAmount") {
        UpdateStaminaAmount(argument);
    } else if (name == "IsOpenNotification") {
        IsOpenNotification(argument);
    } else {
        log_.Debug("host message \"" + std::string(name) + "\" is not handled");
    }
}

}  // namespace fr
