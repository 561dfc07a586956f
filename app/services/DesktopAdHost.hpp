#pragma once
// The host application on the desktop: plays a stand-in rewarded video (nothing is shown by itself;
// the window can draw one from videoPlaying() and videoProgress()), logs banners, interstitials and
// the other host calls, and saves exported photos as PNG files in the user's pictures folder.
//
// Advanced by Update(realSeconds) once per frame; its answers reach the game from there.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/services/AdHost.hpp"

namespace fr {

class Clock;
class Log;
class Settings;

class DesktopAdHost final : public AdHost {
  public:
    // `settings` gives the outcome and length of every stand-in video, read when the video starts.
    DesktopAdHost(const Settings& settings, const Clock& clock, Log& log,
                  std::filesystem::path picturesFolder = DefaultPicturesFolder());
    ~DesktopAdHost() override;

    // $XDG_PICTURES_DIR, else ~/Pictures, with the game's subfolder; empty when neither is known.
    static std::filesystem::path DefaultPicturesFolder();

    void Update(float realSeconds) override;

    bool videoPlaying() const;
    // 0 at the start of the stand-in video, 1 at its end.
    float videoProgress() const;
    // Seconds until the stand-in video ends; 0 when none plays.
    float videoSecondsLeft() const;
    bool bannerVisible() const { return bannerVisible_; }
    const std::filesystem::path& picturesFolder() const { return picturesFolder_; }
    const std::vector<std::filesystem::path>& savedPhotos() const { return savedPhotos_; }

    // AdHost
    bool CallHost(std::string_view method, const HostArgument& argument) override;
    void Connect(HostMessageHandler handler) override { handler_ = std::move(handler); }
    void InitRewardedVideoSdk(const std::string& appId, const std::string& appKey) override;
    void InitAttribution(const std::string& developerKey) override;
    void LoadRewardedVideo(std::uint64_t video, const RewardedVideoRequest& request,
                           RewardedVideoListener& listener) override;
    bool IsRewardedVideoReady(std::uint64_t video) const override;
    void PlayRewardedVideo(std::uint64_t video) override;
    void ReleaseRewardedVideo(std::uint64_t video) override;

  private:
    enum class Stage { Loading, Ready, Starting, Playing };
    struct Video {
        std::uint64_t serial = 0;  // tells one stand-in video from the next
        std::uint64_t id = 0;      // 0: the host's own video, answered by message
        RewardedVideoListener* listener = nullptr;
        Stage stage = Stage::Loading;
        float elapsed = 0;
        float seconds = 0;
    };
    struct Message {
        std::string name;
        std::string argument;
    };

    bool HandleCall(std::string_view method, const HostArgument& argument);
    bool SaveImage(std::span<const std::uint8_t> bytes);
    std::filesystem::path NextPhotoPath() const;
    void StartHostVideo();
    void DeliverMessages();
    void AdvanceVideo(float realSeconds);
    void FinishVideo();
    // Whether the video being advanced is still the current one after a notice to the game.
    bool Still(std::uint64_t serial) const { return video_ && video_->serial == serial; }
    void Begin(std::uint64_t id, RewardedVideoListener* listener);
    void Post(std::string name, std::string argument = "");

    const Settings& settings_;
    const Clock& clock_;
    Log& log_;
    std::filesystem::path picturesFolder_;
    HostMessageHandler handler_;
    std::optional<Video> video_;
    std::vector<Message> outbox_;
    std::vector<std::filesystem::path> savedPhotos_;
    std::uint64_t nextSerial_ = 1;
    bool bannerVisible_ = false;
    bool announcedAvailability_ = false;
};

}  // namespace fr
