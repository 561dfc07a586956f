/*
 * Sends play requests and readiness questions to the supplied functions when they are set, each
 * checked separately, and otherwise to the SDK.
 */
#include "game/frontend/RewardedVideos.hpp"

#include "game/services/SDKTool.hpp"

namespace fr {

void RewardedVideos::Play(std::string_view placement, std::function<void(bool)> done) {
    if (play_) {
        play_(placement, std::move(done));
    } else {
        sdk_.rewardVideo(placement, std::move(done));
    }
}

bool RewardedVideos::Ready() const {
    return available_ ? available_() : sdk_.IsRewardedVideoAvailable();
}

}  // namespace fr
