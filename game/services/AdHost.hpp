#pragma once
// The host application around the game, as the advertising code sees it: the native bridge that
// takes method calls by name (banners, interstitials, tracking, notifications, gallery), the
// rewarded-video ad SDK with its load/play listeners, and the attribution service. The host answers
// later by calling the facade's methods by name through the connected message handler.
//
// Everything runs on the main thread; a host may answer from inside a call or in a later frame.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace fr {

// The one argument a bridge method takes: none, a text, an integer or the bytes of a picture. The
// views only live for the duration of the call.
using HostArgument = std::variant<std::monostate, std::string_view, int, std::span<const std::uint8_t>>;

// How the host calls back into the game: a method name and its one text argument ("" for none).
using HostMessageHandler = std::function<void(std::string_view name, std::string_view argument)>;

// What the rewarded-video SDK is asked to load.
struct RewardedVideoRequest {
    std::string userId = "-1";
    bool rewardRequired = true;
    std::string placementId;  // the ad network's id of the placement
};

// The nine notices one loaded video sends. Every notice names the video it belongs to, so notices of
// a video that has been replaced can be told apart and ignored.
class RewardedVideoListener {
  public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnServerSuccess(std::uint64_t video) = 0;
    virtual void OnServerFailure(std::uint64_t video, std::string_view error) = 0;
    virtual void OnLoadSuccess(std::uint64_t video) = 0;
    virtual void OnLoadFailure(std::uint64_t video, std::string_view error) = 0;
    virtual void OnPlayStart(std::uint64_t video) = 0;
    virtual void OnPlayEnd(std::uint64_t video) = 0;
    virtual void OnPlayFailure(std::uint64_t video, std::string_view error) = 0;
    virtual void OnClicked(std::uint64_t video) = 0;
    // `completed`: the player watched far enough to earn the reward.
    virtual void OnClosed(std::uint64_t video, bool completed) = 0;
};

class AdHost {
  public:
    virtual ~AdHost() = default;
    // Advances a host that plays things over time (the desktop's simulated video); once per frame.
    virtual void Update(float realSeconds) { (void)realSeconds; }

    // The bridge: one method by name. False when the host could not do it (unknown method, a
    // picture that could not be stored); the game goes on either way.
    virtual bool CallHost(std::string_view method, const HostArgument& argument) = 0;
    // Where the host's answers go; an empty handler disconnects.
    virtual void Connect(HostMessageHandler handler) = 0;

    // The rewarded-video SDK. Ids and keys are the game's settings; hosts must not log them.
    virtual void InitRewardedVideoSdk(const std::string& appId, const std::string& appKey) = 0;
    virtual void InitAttribution(const std::string& developerKey) = 0;
    // Starts loading video `video` (an id chosen by the caller, never reused); its notices go to
    // `listener`, which stays alive until the video is released.
    virtual void LoadRewardedVideo(std::uint64_t video, const RewardedVideoRequest& request,
                                   RewardedVideoListener& listener) = 0;
    virtual bool IsRewardedVideoReady(std::uint64_t video) const = 0;
    virtual void PlayRewardedVideo(std::uint64_t video) = 0;
    // The video is no longer wanted: it sends no more notices.
    virtual void ReleaseRewardedVideo(std::uint64_t video) = 0;
};

}  // namespace fr
