#include "game/services/AndroidSDK.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/random/Random.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {

AndroidSDK::AndroidSDK(AdHost& host, const GameConfig& config, Random& random, Log& log,
                       std::string className)
    : host_(host), config_(config), random_(random), log_(log), className_(std::move(className)) {}

bool AndroidSDK::Call(std::string_view method, const HostArgument& argument) {
    // Built in a kept buffer: the host is called several times in every race.
    debugLine_.assign("host call: ").append(method);
    log_.Debug(debugLine_);
    const bool done = host_.CallHost(method, argument);
    if (!done) log_.Warning("host call \"" + std::string(method) + "\" was not carried out");
    return done;
}

void AndroidSDK::ShowRewardVideo() {
    // Draw before choosing, as the channel split needs a fresh draw per request.
    const float r = random_.Range(0.0f, 1.0f);
    if (Contains("gdt")) {
        Call("ShowGDTRewardVideo");
    } else if (Contains("ssp")) {
        Call("Show360RewardVideo");
    } else if (r <= showNowChannel()) {
        Call("ShowRewardVideo");
    } else {
        Call("ShowGDTRewardVideo");
    }
}

float AndroidSDK::showNowChannel() {
    if (!showNowChannel_) showNowChannel_ = config_.channelRatio;
    return *showNowChannel_;
}

}  // namespace fr
