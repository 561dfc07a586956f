#pragma once
// The advertising facade: every rewarded video, banner and interstitial, and every message to the
// host application, goes through here. A feature asks for a rewarded video under a placement name
// and grants its reward only when the callback receives true. The host's answers come back by
// method name through OnHostMessage.
//
// Built by the Game with the references below; Start() once the profile and tuning are loaded.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/time/Owner.hpp"
#include "game/services/AdAnalytics.hpp"
#include "game/services/AdHost.hpp"
#include "game/services/AdPresentation.hpp"
#include "game/services/AndroidSDK.hpp"
#include "game/services/HarrowfenSDK.hpp"

namespace fr {

class EventManager;
class GameConfig;
class GameData;
class Log;
class Random;
class Scheduler;
class Settings;

// One rewarded ad of a feature: the placement, its analytics ad type and the host notices it sends.
struct RewardedAd {
    std::string placement;                  // one of the eleven placement names
    std::string adType;                     // analytics "adType"
    std::optional<std::string> otherParam;  // analytics "otherParam", for the types that carry one
    bool tellHostClick = true;              // host "adClickEvent" before the video
    bool tellHostComplete = true;           // host "adImpressionEvent" after it has paid
};

class SDKTool {
  public:
    enum class AdType { Banner = 0, Interstitial = 1, Video = 2, ScreenVide = 3, Inffeed = 4 };
    using AdCallback = std::function<void(bool)>;

    struct Services {
        AdHost& host;
        GameData& data;
        const GameConfig& config;
        EventManager& events;
        Scheduler& scheduler;
        Random& random;
        const Settings& settings;
        Log& log;
    };
    struct Options {
        std::string bridgeClassName = AndroidSDK::kDefaultClassName;
        HarrowfenSDK::Placements placements{};
    };

    // Game seconds between the host's answer and the feature's callback.
    static constexpr float kAnswerDelay = 0.2f;
    // Seconds one stamina point takes to recover, and what is sent when stamina is over the cap.
    static constexpr int kSecondsPerStamina = 300;
    static constexpr int kStaminaOverCapSeconds = 10000;

    SDKTool(Services services, Options options);
    explicit SDKTool(Services services) : SDKTool(services, Options{}) {}
    ~SDKTool();
    SDKTool(const SDKTool&) = delete;
    SDKTool& operator=(const SDKTool&) = delete;

    // ---- Late wiring (features built after the facade) ----
    void SetPresentation(AdPresentation* presentation);
    void SetAnalytics(AdAnalytics* analytics);
    // The player's current stamina; until it is set no stamina-full time is sent.
    void SetStaminaSource(std::function<int()> currentStamina);
    // The races played since the last interstitial cycle, and how to start a new cycle.
    void SetInterstitialRaceCounter(std::function<int()> races, std::function<void()> resetRaces);

    // Start-up: the stamina-full time and the SDK and attribution initialisation.
    void Start();

    // ---- Rewarded video ----
    void rewardVideo(std::string_view placement, AdCallback callback);
    // The whole pattern of a feature's ad: analytics click, host click, video; on true the callback
    // grants, then the completion is reported to analytics and the host.
    void WatchRewardedAd(const RewardedAd& ad, AdCallback callback);
    bool HasPendingAd() const { return static_cast<bool>(adCallback_); }

    // ---- Messages to the host ----
    void adClick(std::string_view placement);
    void adComplete(std::string_view placement);
    void TrackingSetEvent(std::string_view name);
    void showBanner();
    void hideBanner();
    void displayBanner();
    void showInterstitial();
    // Shows an interstitial when the pacing allows it; true when one was asked for.
    bool checkIsShowInterstitial();
    void ResetPlayedVideo() { isPlayedVideo_ = false; }
    void saveTime(int currentStamina);
    // saveTime with the stamina source's value; nothing when there is no source yet.
    void SendStaminaTime();
    void isOpenNotification();
    void openNotification();
    void registerPush();
    void levelEvent(int level);
    // After a win: stages 2, 6 and 11 are milestones the host hears about (as stage - 1).
    void OnStageReached(int stage);
    // Hands an encoded picture to the host's gallery; false when the host could not store it.
    bool SaveImage(std::span<const std::uint8_t> bytes);

    // Seconds until stamina is full, as the host is told.
    static int StaminaFullSeconds(int staminaMax, int currentStamina);

    // ---- Host callbacks ----
    // Dispatches one host call by method name; unknown names are logged and ignored.
    void OnHostMessage(std::string_view name, std::string_view argument);
    void CallbackAd(std::string_view result);
    void RewardedVideoAvailabilityChangedEvent(std::string_view available);
    void InterstitialAdClosedEvent();
    void UpdateStaminaAmount(std::string_view argument);
    void IsOpenNotification(std::string_view argument);

    // ---- State ----
    bool IsRewardedVideoAvailable() const { return isRewardedVideoAvailable_; }
    bool isPlayedVideo() const { return isPlayedVideo_; }
    int isShowInterstitialTimes() const { return isShowInterstitialTimes_; }
    bool notification() const { return notification_; }
    AndroidSDK& bridge() { return bridge_; }
    HarrowfenSDK& harrowfen() { return harrowfen_; }

  private:
    struct Pacing {
        int racesNeeded;
        int perCycle;
    };
    Pacing CurrentPacing() const;
    int RacesSinceCycle() const;
    void AnswerSuccess(const AdCallback& callback);
    void AnswerFailure(const AdCallback& callback);

    AdHost& host_;
    GameData& data_;
    const GameConfig& config_;
    EventManager& events_;
    Scheduler& scheduler_;
    const Settings& settings_;
    Log& log_;
    AndroidSDK bridge_;
    HarrowfenSDK harrowfen_;

    AdPresentation silentPresentation_;
    AdAnalytics silentAnalytics_;
    AdPresentation* presentation_ = &silentPresentation_;
    AdAnalytics* analytics_ = &silentAnalytics_;
    std::function<int()> currentStamina_;
    std::function<int()> racesSinceCycle_;
    std::function<void()> resetRaces_;

    AdCallback adCallback_;
    bool isRewardedVideoAvailable_ = true;
    bool isPlayedVideo_ = false;
    int isShowInterstitialTimes_ = 0;
    bool notification_ = true;
    Owner owner_;
};

}  // namespace fr
