#pragma once
// The rules of a race's end: paying what the race gathered (plain, tripled by a video, or the
// reward level's takings), the double-coins bonus, and moving the stage ladder. No widgets: the
// results, reward-level and tutorial end pages show what it decides.
#include "game/services/CurrencyReason.hpp"

namespace fr {

class GameData;
class GameManager;
class GameUI;
class LevelManager;
class SDKTool;

class Settlement {
  public:
    // Wins needed on a page's pip row at most.
    static constexpr int maxWinCount = 5;

    // What one payment credited.
    struct Credit {
        int coins = 0;
        int diamonds = 0;
    };
    // What the ladder did after a paid race.
    struct LadderStep {
        bool won = false;              // top three (the reward level always counts as won)
        bool rewardLevelNext = false;  // that win makes the next race the stage's reward level
        bool nextStage = false;        // the stage was finished: the ladder moved to the next one
        bool keyChest = false;         // three keys are held: the key chest opens before the menu
    };

    Settlement(GameData& data, SDKTool& sdk, GameManager& gm, LevelManager& level, GameUI& ui);

    // A new race's end: nothing paid yet.
    void Reset();
    bool paid() const { return paid_; }

    // The race's takings once, as gathered. Nothing when already paid.
    Credit PayPlain();
    // The takings three times over (after a watched video). Coins are reported as credited,
    // diamonds as gathered.
    Credit PayTripled();
    // The reward level's panel: what it shows now (tripled after a video) is paid once.
    void TripleRewardLevel();
    Credit PayRewardLevel();

    // The menu counters' credit: the double-coins bonus doubles coins again.
    int CoinsCredited(int amount) const;

    // Moves the ladder after a paid race and says what follows.
    LadderStep AdvanceLadder();
    // Wins the current stage needs before its reward level (0 when the stage is unknown).
    int StageWinCount() const;

  private:
    Credit Pay(int coins, int diamonds, int coinReport, int diamondReport);

    GameData& data_;
    SDKTool& sdk_;
    GameManager& gm_;
    LevelManager& level_;
    GameUI& ui_;
    bool paid_ = false;
};

}  // namespace fr
