#pragma once
// The host application's native bridge: every message the game sends to the host goes through here
// by method name, and the host's own rewarded-video entry points are chosen here.
#include <optional>
#include <string>
#include <string_view>

#include "game/services/AdHost.hpp"

namespace fr {

class GameConfig;
class Log;
class Random;

class AndroidSDK {
  public:
    // The bridge class of the host build. Its name routes rewarded videos: one containing
    // kHarrowfenRoute plays them through the ad SDK wrapper, others through the host's own calls.
    static constexpr const char* kDefaultClassName = "fr.flipride.harrowfen.HostBridge";
    static constexpr const char* kHarrowfenRoute = "harrowfen";

    AndroidSDK(AdHost& host, const GameConfig& config, Random& random, Log& log,
               std::string className = kDefaultClassName);

    const std::string& className() const { return className_; }
    bool RoutesThroughHarrowfen() const { return Contains(kHarrowfenRoute); }

    // Calls one host method; false when the host could not do it.
    bool Call(std::string_view method, const HostArgument& argument = {});

    // The host's own rewarded video; the host answers later with "CallbackAd".
    void ShowRewardVideo();
    // The share of plain reward-video calls among the host's two channels, read from the tuning
    // value the first time it is needed (the tuning object is filled after the bridge is built).
    float showNowChannel();

  private:
    bool Contains(std::string_view word) const { return className_.find(word) != std::string::npos; }

    AdHost& host_;
    const GameConfig& config_;
    Random& random_;
    Log& log_;
    std::string className_;
    std::optional<float> showNowChannel_;
    std::string debugLine_;
};

}  // namespace fr
