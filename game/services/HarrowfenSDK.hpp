#pragma once
// Drives the rewarded-video ad SDK for one request at a time: maps the game's placement name to the
// ad network's placement id, loads a fresh video, plays it when ready, keeps the waiting overlay and
// the audio in step, and turns the outcome into the facade's answer ("true" / "false").
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/services/AdHost.hpp"
#include "game/services/AdPresentation.hpp"

namespace fr {

class GameData;
class Log;

class HarrowfenSDK final : public RewardedVideoListener {
  public:
    // One entry per placement; the second element is the ad network's placement id.
    struct Placements {
        std::vector<std::string> signAd, questAd, shopAd, photoAd, doubleAd, luckyAd, reviveAd, chestAd,
            activityAd, tryAd, staminaAd;

        // Takes every entry of an object such as {"shopAd": ["shop", "<id>"]}; a malformed entry is
        // logged with `where` and skipped. Ids are not written to the log.
        void ReadFrom(const nlohmann::json& values, const std::string& where, Log& log);
    };

    // Game seconds an error tip stays before the overlay goes.
    static constexpr float kTipSeconds = 1.0f;

    // `answer` receives "true" or "false" when a video has ended (the facade's CallbackAd).
    HarrowfenSDK(AdHost& host, GameData& data, Scheduler& scheduler, Log& log,
                 std::function<void(std::string_view)> answer, Placements placements = {});
    ~HarrowfenSDK() override;
    HarrowfenSDK(const HarrowfenSDK&) = delete;
    HarrowfenSDK& operator=(const HarrowfenSDK&) = delete;

    void SetPresentation(AdPresentation* presentation);

    // Hands the SDK its app id and key, and the attribution service its developer key. Values that
    // are missing or malformed are reported (never printed) and that service is left uninitialised.
    void Start(const std::string& appId, const std::string& appKey, const std::string& developerKey);

    // Loads and plays one rewarded video for a game placement name ("shop", "revive", ...).
    void videoAdInit(std::string_view placement);

    // The id the next request carries; a placement name outside the eleven keeps it.
    std::string currentPlacementId() const;
    std::uint64_t currentVideo() const { return video_; }

    static bool IsValidAppId(std::string_view value);
    static bool IsValidAppKey(std::string_view value);
    static bool IsValidDeveloperKey(std::string_view value);

    // RewardedVideoListener
    void OnServerSuccess(std::uint64_t video) override;
    void OnServerFailure(std::uint64_t video, std::string_view error) override;
    void OnLoadSuccess(std::uint64_t video) override;
    void OnLoadFailure(std::uint64_t video, std::string_view error) override;
    void OnPlayStart(std::uint64_t video) override;
    void OnPlayEnd(std::uint64_t video) override;
    void OnPlayFailure(std::uint64_t video, std::string_view error) override;
    void OnClicked(std::uint64_t video) override;
    void OnClosed(std::uint64_t video, bool completed) override;

  private:
    // Entry of a game placement name, or null for a name outside the eleven.
    const std::vector<std::string>* EntryFor(std::string_view placement) const;
    void ApplyPlacement(std::string_view placement);
    // Logs the notice; false when it belongs to a video that has been replaced.
    bool Accept(std::uint64_t video, std::string_view notice);
    // An error tip, the overlay removed after kTipSeconds, and a "false" answer.
    void Fail(std::string_view notice, std::string_view error, const char* tipTerm);
    void EndVideo();
    bool SoundOn() const;

    AdHost& host_;
    GameData& data_;
    Scheduler& scheduler_;
    Log& log_;
    std::function<void(std::string_view)> answer_;
    Placements placements_;
    AdPresentation silent_;
    AdPresentation* presentation_ = &silent_;
    std::optional<RewardedVideoRequest> request_;  // built on first use, then reused
    std::string placementName_;                    // of the current video, for the log
    std::uint64_t video_ = 0;
    std::uint64_t nextVideo_ = 1;
    TimerHandle overlayTimer_;
    Owner owner_;
};

}  // namespace fr
