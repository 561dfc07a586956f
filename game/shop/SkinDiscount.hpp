#pragma once
// The skin discount offer: a window of some hours, opened once right after the third win of
// stage 1, in which one item sells for fewer diamonds, the offer pops up once a day, the menu
// counts down, and a video pays a daily diamond gift. Once the item is owned a follow-up page
// shows the other piece of its suit, once.
//
// The window's end is stored as Unix seconds. Time only moves forward for the window: the latest
// moment this device has shown is stored beside it, so setting the clock back neither reopens a
// closed window nor extends an open one.
#include <cstdint>
#include <optional>
#include <string>

namespace fr {

class Clock;
class FEventSDK;
class GameConfig;
class GameData;
class PrefsStore;

class SkinDiscount {
  public:
    // The latest Unix second this device has shown, in the preferences store.
    static constexpr const char* kClockSeenKey = "DiscountClockSeen";
    static constexpr int kOfferActivityId = 2;

    SkinDiscount(GameData& data, const GameConfig& config, const Clock& clock, PrefsStore& prefs,
                 FEventSDK& analytics);

    // The window's notion of now: the device's Unix time, never earlier than a moment already seen.
    int64_t Now() const;
    bool IsOpen() const;
    // Whole seconds until the window closes (0 when closed).
    int64_t SecondsLeft() const;

    // The way back after a race: the third win of stage 1 opens the window (once per player);
    // true when it opened now.
    bool StartIfDue(bool wonRace);
    // The offer page may show: the window is open, the item not owned and the activity allowed.
    bool CanPush() const;
    // The automatic pop-up was shown today.
    void MarkAutoPushed();
    // The menu starts: the window was offered before and today has not had its pop-up.
    bool DailyPushDue() const;
    // The discount item was bought while the window is open and the follow-up was not shown.
    bool FollowUpDue() const;
    void MarkFollowUpShown();

    // The diamond price the shop asks for `itemId` while the window is open; none otherwise.
    std::optional<int> DiscountPrice(int itemId) const;
    // "60%": the share of the full price the discount asks.
    std::string RateText() const;
    int FullPrice(int itemId) const;

    // The daily gift for a video: due once a day while the window is open.
    bool GiftAvailable() const;
    // Pays the gift; false (nothing paid) when it is not due.
    bool PayGift();
    int GiftAmount() const;

    int offerItemId() const;
    bool OfferItemOwned() const;
    int followUpItemId() const;

    // "hh:mm:ss" with the hours running past 24.
    static std::string CountdownText(int64_t seconds);

  private:
    std::string TodayFlag() const;

    GameData& data_;
    const GameConfig& config_;
    const Clock& clock_;
    PrefsStore& prefs_;
    FEventSDK& analytics_;
};

}  // namespace fr
