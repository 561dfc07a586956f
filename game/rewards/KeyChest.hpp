#pragma once
// The key chest's rules: a page of nine closed chests opened with the keys picked up on the track.
// The nine rewards of a page are a fixed set shuffled when the page opens; which one a chest gives
// is decided when it is clicked, by a rule that depends on how many chest pages the player has
// seen, so that the very first page always pays out its item on the third key. A video refills
// the keys to three. Continuing hands the flow back to whoever opened the page.
//
// The profile changes only through GameData (keys, coins and diamonds with their reasons, owned
// items); the clicks are counted under "ClickChestTimes" and the pages under "openChest".
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/rewards/ChestReward.hpp"

namespace fr {

class FEventSDK;
class GameData;
class Random;
class RewardedVideos;
struct RewardStats;

class KeyChest {
  public:
    static constexpr int kChests = 9;
    static constexpr int kNoItem = -1;
    // What a chest pays instead of an item the player already owns (and on a page without item).
    static constexpr ChestReward kItemSubstitute{ChestRewardKind::gold, 400};
    static constexpr std::string_view kPlacement = "chest";

    // What a click did.
    enum class Click {
        Opened,       // a key was spent and the chest paid `reward`
        NoKey,        // no key left: the page points at the refill video
        AlreadyOpen,  // that chest is open already
        NothingLeft,  // every reward of the page is out
        Closed,       // no page is open
        BadChest,     // not a chest of the page (0..8)
    };
    struct Opening {
        Click result = Click::Closed;
        ChestReward reward;    // what was paid (the substitute when the item was owned meanwhile)
        int itemId = kNoItem;  // the item given, when reward.kind is skin_id
    };

    KeyChest(GameData& data, Random& random, RewardedVideos& videos, FEventSDK& analytics,
             RewardStats& stats);

    // Prepares a new page (the opener has set the keys); `onContinue` runs once when the player
    // continues.
    void ResetPage(std::function<void()> onContinue);
    Opening ClickChest(int id);
    // The refill video. False (nothing asked) without an open page, with a video already pending
    // or with nothing left to open. `answered(refilled)` runs when the video answers while this
    // page is still open; an answer after the page closed refills nothing and books nothing.
    bool AddKeys(std::function<void(bool refilled)> answered = {});
    // Leaves the page: the continuation runs once.
    void ResumeGame();
    // The page went away without its continue button: nothing continues from here.
    void Abandon();

    bool open() const { return open_; }
    // Counts the pages shown in this run; a late answer names the page it belongs to.
    int pageSerial() const { return serial_; }
    const std::vector<ChestReward>& rewardList() const { return rewardList_; }
    int reward_skin_id() const { return rewardSkinId_; }
    bool skin_picked() const { return skinPicked_; }
    int pick_cnt() const { return pickCnt_; }
    // What chest `id` paid on this page, if it was opened.
    const std::optional<Opening>& chest(int id) const;
    bool videoPending() const { return videoPending_; }

    int keys() const;
    // Every reward of the page is out.
    bool Finished() const { return rewardList_.empty(); }
    // The button row (refill and continue) replaces the key icons.
    bool ShowButtonRow() const { return keys() <= 0 || Finished(); }
    // The refill video is offered.
    bool WatchOffered() const;

    // The nine rewards of a page before shuffling; the ninth is the item or its substitute.
    static std::vector<ChestReward> PageRewards(bool withItem);

  private:
    void ResetReward();
    // Index in the list of the reward the next click takes.
    size_t RewardRule() const;
    size_t FirstOfKind(ChestRewardKind kind) const;
    Opening Pay(ChestReward reward);

    GameData& data_;
    Random& random_;
    RewardedVideos& videos_;
    FEventSDK& analytics_;
    RewardStats& stats_;
    std::vector<ChestReward> rewardList_;
    std::vector<std::optional<Opening>> chests_ = std::vector<std::optional<Opening>>(kChests);
    std::function<void()> onContinue_;
    int rewardSkinId_ = 1;  // as before any page
    bool skinPicked_ = false;
    int pickCnt_ = 1;
    int serial_ = 0;
    bool open_ = false;
    bool videoPending_ = false;
    // A video answer that outlives the rules finds this gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fr
