#pragma once
// Plays whole races headless with the bot as the finger and Autoplay answering the pages: the start
// button, crashes answered by the revive setting, the finish, the results page's plain settlement
// and the return to the start screen, so stage progress carries over from race to race exactly as
// it does for a player.
//
// Everything comes from the Game's seeded random generator, so a seed replays the same races.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/Event.hpp"
#include "game/race/GameUI.hpp"

namespace fr {

class Game;
class RaceScene;
class BotPointer;
class Autoplay;
struct CompetitionRecord;

struct SimOptions {
    int races = 1;
    std::optional<int> stage;  // start from this stage (win count 0)
    float skill = 1.0f;        // the bot's skill, 0..1
    bool tutorial = false;     // keep an unfinished tutorial: the first race is the tutorial race
    RevivePolicy revive = RevivePolicy::Accept;
    bool videoCompletes = true;           // how a rewarded video for a paid revive ends
    int maxFramesPerRace = 60 * 60 * 10;  // ten minutes of race; then the race counts as left
    // Game days to play (0: all races on one day, no sign-in or quest visits). Every
    // `racesPerDay` races the clock moves on one game day; each day starts with a sign-in and
    // ends with the finished quests claimed.
    int days = 0;
    int racesPerDay = 5;
    // Every race on the stage and win count the first race starts from: the progress a race
    // makes is set back before the next track is built, so one stage can be measured on its own.
    bool stay = false;
};

// What the daily visits of a run paid.
struct SimDailyTotals {
    int signIns = 0;
    int questsClaimed = 0;
    int diamonds = 0;  // diamonds from sign-ins, quests and quest boxes
    int days = 0;      // game days begun
};

// One race as the simulator saw it.
struct SimRaceResult {
    int race = 0;  // 1-based
    int stage = 0;
    bool reward_level = false;
    bool tutorial = false;
    int place = 0;
    bool finished = false;  // crossed the finish line (not left at the revive offer)
    bool won = false;       // counted as a win for stage progress
    int frames = 0;
    int coins = 0;
    int diamonds = 0;
    int spins = 0;
    int knockouts = 0;
    int crashes = 0;
    int revives = 0;
    int rainbow = 0;
    int stageAfter = 0;
    int winCountAfter = 0;

    nlohmann::json ToJson() const;
};

class Simulator {
  public:
    // Prepares the profile (tutorial done unless asked otherwise, the starting stage), then builds
    // the race scene with the bot as its finger. Give it a fresh Game.
    Simulator(Game& game, SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // One frame of the whole game with the race's phases in their places, then the pages answered.
    void Step();
    // Plays one race from the menu back to the menu (or carries on the one under way).
    SimRaceResult RunRace();
    std::vector<SimRaceResult> Run();

    RaceScene& scene() { return *scene_; }
    BotPointer& bot() { return *bot_; }
    Autoplay& autoplay() { return *autoplay_; }
    const SimOptions& options() const { return options_; }

    const SimDailyTotals& daily() const { return daily_; }

    // The summary line after all races; the daily totals join it when days were played.
    static nlohmann::json Summary(const std::vector<SimRaceResult>& results, Game& game);
    static nlohmann::json Summary(const std::vector<SimRaceResult>& results, Game& game,
                                  const SimDailyTotals* daily);

  private:
    static void PrepareProfile(Game& game, const SimOptions& options);
    void WireHooks();
    void Capture(const CompetitionRecord& record);
    void Abandon(SimRaceResult& result);
    // Day bookkeeping around each race (nothing unless days are played).
    // Only the start screen is up: nothing pushed over it waits for an answer.
    bool MenuAtRest() const;
    void BeforeRace();
    void AfterRace();
    // Opens a daily page and lets Autoplay answer it until it has closed; the diamonds it paid.
    int VisitPage(std::string_view name);

    Game& game_;
    SimOptions options_;
    std::unique_ptr<BotPointer> bot_;
    std::unique_ptr<Autoplay> autoplay_;
    RaceScene* scene_ = nullptr;        // owned by the Game
    SimRaceResult* current_ = nullptr;  // the race being played, filled when it completes
    bool completed_ = false;
    int frames_ = 0;
    int racesRun_ = 0;
    bool returned_ = false;  // the start screen is back; Autoplay rests until the next race
    SimDailyTotals daily_;
    int stayStage_ = 1;  // where `stay` keeps the profile
    int stayWinCount_ = 0;
    ListenerId listener_{};
    ListenerId returnListener_{};
};

}  // namespace fr
