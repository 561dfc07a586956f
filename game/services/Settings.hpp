#pragma once
// Settings of the build: where the table bundle comes from, and the ad, attribution and crash
// reporter ids. Read from <data folder>/settings.json, which starts as a copy of the shipped
// assets/settings.default.json; the command line can override the content server and channel.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"

namespace fr {

// How the desktop stand-in for rewarded videos answers.
enum class RewardedVideoOutcome { Complete, Skip, Fail };

struct SettingsOverrides {
    std::optional<std::string> contentServer{};
    std::optional<std::string> channel{};
};

class Settings {
  public:
    static constexpr const char* FileName = "settings.json";
    static constexpr const char* DefaultFileName = "settings.default.json";
    // The channel that means: no download, built-in tables.
    static constexpr const char* NoChannel = "none";

    std::string contentServer = "https://content.example.invalid";
    std::string channel = NoChannel;
    std::string adAppId;
    std::string adAppKey;        // secret
    std::string attributionKey;  // secret
    std::string crashReporterAndroidId;
    std::string crashReporterIosId;
    RewardedVideoOutcome rewardedVideoOutcome = RewardedVideoOutcome::Complete;
    float rewardedVideoSeconds = 3.0f;

    // The data folder's settings over the shipped defaults over the built-in ones. A missing data
    // file is created from the shipped defaults; a broken one is logged and left alone.
    static Settings Load(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder,
                         Log& log);
    // Takes every valid value from a settings object; a bad one is logged with `where` and the
    // current value kept.
    void ReadFrom(const nlohmann::json& values, const std::string& where, Log& log);
    // Command-line values. Returns an error text, and changes nothing, when one is unusable.
    std::string ApplyOverrides(const SettingsOverrides& overrides);

    // For display and logs: secrets are replaced unless `redactSecrets` is false.
    nlohmann::json ToJson(bool redactSecrets = true) const;

    // False for channel "none", and while the content server set is unusable: a bad address
    // means no download at all, never a download from some other host.
    bool DownloadsTables() const { return channel != NoChannel && serverUsable_; }
    // contentServer + "/new/{channel}/tablebundle".
    std::string TableBundleUrl() const;

    // A channel is one path segment of the download address: letters, digits, '-', '_' and '.'.
    static bool IsValidChannel(const std::string& channel);
    static bool IsValidServer(const std::string& address);
    static const char* OutcomeName(RewardedVideoOutcome outcome);
    static std::optional<RewardedVideoOutcome> ParseOutcome(const std::string& name);

  private:
    bool serverUsable_ = true;
};

}  // namespace fr
