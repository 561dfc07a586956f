#pragma once
// The pages' way to a rewarded video: the SDK's by default, or a stand-in that tests and the
// simulator set to answer at once.
#include <functional>
#include <string_view>

namespace fr {

class SDKTool;

class RewardedVideos {
  public:
    using Player = std::function<void(std::string_view placement, std::function<void(bool)> done)>;

    // `play` and `available` are read at each call, so whoever owns them may replace them later.
    RewardedVideos(SDKTool& sdk, const Player& play, const std::function<bool()>& available)
        : sdk_(sdk), play_(play), available_(available) {}

    void Play(std::string_view placement, std::function<void(bool)> done);
    bool Ready() const;
    SDKTool& sdk() { return sdk_; }

  private:
    SDKTool& sdk_;
    const Player& play_;
    const std::function<bool()>& available_;
};

}  // namespace fr
