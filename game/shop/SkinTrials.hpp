#pragma once
// One-race skin trials: the free trial after the tutorial race, the offer on the way back to the
// menu (an item the player does not own, or a full dash at the next start) and the end of a
// trial when the game comes back to the menu after that race.
//
// The clear flag decides whether the next return to the menu ends a trial: a trial granted on the
// way back clears it, so it survives that return and covers exactly the next race. It starts set,
// so a trial left over from a run that was closed mid-trial also ends after one race.
#include <vector>

#include "game/shop/SkinTrialReturn.hpp"

namespace fr {

class FEventSDK;
class GameConfig;
class GameData;
class PrefsStore;
class Random;
struct ItemEntity;

class SkinTrials {
  public:
    // What the offer page shows: an item (itemId > 0) or the start dash (itemId 0).
    struct Offer {
        int itemId = 0;
        bool dash() const { return itemId == 0; }
    };

    SkinTrials(GameData& data, const GameConfig& config, Random& random, FEventSDK& analytics,
               PrefsStore& prefs);

    // ---- the offer on the way back ----
    // A few results screens since the last offer (or the very first one) and ads allowed.
    bool ShouldOffer() const;
    // Draws the offer (and restarts the results count). The first offer ever is the configured
    // first-stage item; later ones are random candidates, now and then the dash instead.
    Offer MakeOffer();
    // The player watched the video: the item is worn for the next race, or the dash is booked.
    void Grant(const Offer& offer);
    // Items with a trial flag that the player does not own, in catalogue order.
    std::vector<int> Candidates() const;

    // ---- the tutorial's free trial ----
    // The configured tutorial item, or null when the catalogue has none.
    const ItemEntity* TutorialItem() const;
    void GrantTutorialTrial();

    // ---- the end of a trial ----
    // The way back has reached the menu: a trial whose race is over gives the slots back (not
    // after a reward level, not in the tutorial); then the next return ends trials again. True
    // when a slot changed (the rider's look must be rebuilt).
    bool OnReturnToMenu(bool rewardLevel, bool tutorial);
    bool clearTry() const { return clearTry_; }
    // The shop tutorial ends: the tutorial trial covers the race after it.
    void SetClearTry(bool on) { clearTry_ = on; }

  private:
    void Wear(int itemId);

    GameData& data_;
    const GameConfig& config_;
    Random& random_;
    FEventSDK& analytics_;
    PrefsStore& prefs_;
    SkinTrialReturn return_;
    bool clearTry_ = true;
};

}  // namespace fr
