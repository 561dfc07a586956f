#pragma once
// The lucky box's rules: a treasure chest picked up on the track turns the race's end into a
// closed box to tap. The box reveals a small diamond prize; videos double the prize or open a
// second box with coins. The prize shown is paid exactly once, when the page closes, whatever the
// order of taps, video answers and closes; a video that answers after the close pays and books
// nothing.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace fr {

class FEventSDK;
class GameData;
class Random;
class RewardedVideos;
struct RewardStats;

class LuckyBox {
  public:
    static constexpr std::array<int, 3> kDiamondPrizes{5, 5, 10};
    static constexpr std::array<int, 3> kCoinPrizes{100, 200, 500};
    static constexpr std::string_view kPlacement = "lucky";

    // Which buttons the revealed prize offers.
    enum class Layout {
        FirstWithAds,  // double, another box, no thanks
        FirstNoAds,    // collect only
        Second,        // the coin prize: double, collect
    };

    LuckyBox(GameData& data, Random& random, RewardedVideos& videos, FEventSDK& analytics,
             RewardStats& stats);

    // A new page with a closed box; `onClose` runs once, after the page has closed.
    void ResetPage(std::function<void()> onClose);
    // The closed box tapped: draws its prize. Empty when no closed box is waiting.
    std::optional<Layout> TapScreen();
    // The videos. False (nothing asked) when the page does not offer them now. `answered(ok)` runs
    // when the video answers while the page is still open.
    bool SecondPage(std::function<void(bool)> answered = {});
    bool Double(std::function<void(bool)> answered = {});
    // The closing buttons: both pay the prize shown (coins when a coin prize is shown, and the
    // diamonds) and start the close. False when the page was already paid.
    bool Collect();
    bool NoTHX();
    // The page went away without a closing button: the prize shown is paid, nothing continues.
    void Abandon();
    // The closing has ended: the continuation runs, once.
    void Continue();

    bool open() const { return open_; }
    bool paid() const { return paid_; }
    bool boxWaiting() const { return boxWaiting_; }
    bool doubled() const { return doubled_; }
    bool videoPending() const { return videoPending_; }
    int stg() const { return stg_; }
    int goldAward() const { return goldAward_; }
    int diamondAward() const { return diamondAward_; }
    // Counts the pages shown in this run; a late answer names the page it belongs to.
    int pageSerial() const { return serial_; }
    bool CanDouble() const;
    bool CanOpenSecond() const;

  private:
    bool Pay();
    bool PlayVideo(std::string_view adType, std::function<void()> onSuccess,
                   std::function<void(bool)> answered);

    GameData& data_;
    Random& random_;
    RewardedVideos& videos_;
    FEventSDK& analytics_;
    RewardStats& stats_;
    std::function<void()> onClose_;
    int goldAward_ = 0;
    int diamondAward_ = 0;
    int stg_ = 1;
    int serial_ = 0;
    bool open_ = false;
    bool boxWaiting_ = false;
    bool doubled_ = false;
    bool paid_ = false;
    bool videoPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fr
