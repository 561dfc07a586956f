/*
 * Plays whole races with a bot in place of the finger, ticking the Game frame by frame. The
 * constructor prepares the profile, builds and starts the scene, and hooks the end screens so that
 * they merely note the outcome in `ending_`. RunRace steps until an outcome is noted or the frame
 * limit is hit, copies the figures, then settles: the profile is paid, the stage ladder moves and
 * the game goes back to the menu. The profile and scene carry over, so each race starts from what
 * the last one left.
 */
#include "game/race/Simulator.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"

#include "game/Game.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/input/BotPointer.hpp"

namespace fr {

nlohmann::json SimRaceResult::ToJson() const {
    return nlohmann::json{{"race", race},
                          {"stage", stage},
                          {"reward_level", reward_level},
                          {"tutorial", tutorial},
                          {"place", place},
                          {"finished", finished},
                          {"won", won},
                          {"frames", frames},
                          {"coins", coins},
                          {"diamonds", diamonds},
                          {"spins", spins},
                          {"knockouts", knockouts},
                          {"crashes", crashes},
                          {"revives", revives},
                          {"rainbow", rainbow},
                          {"stage_after", stageAfter},
                          {"win_count_after", winCountAfter}};
}

// Must run before the scene starts, because the first track is laid according to the profile. The
// tutorial option only keeps an unfinished tutorial; it does not bring back a finished one.
void Simulator::PrepareProfile(Game& game, const SimOptions& options) {
    GameData& data = game.data();
    if (!options.tutorial && data.isNoviceGuide == 1) data.isNoviceGuide = 0;
    if (options.stage) {
        // Stages count from 1, so a request for 0 or -2 becomes stage 1. The win count is cleared
        // with it, so that wins from the former stage do not count towards this one.
        data.CurrentStageLevel = std::max(1, *options.stage);
        data.CurrentMapWinCount = 0;
        data.setCurrentStageLevel();
        data.setCurrentMapWinCount();
    }
    data.SaveData();
}

Simulator::Simulator(Game& game, SimOptions options) : game_(game), options_(options) {
    PrepareProfile(game_, options_);
    // The first frame derives the flight values the riders and the bot use.
    if (game_.clock().frameCount() == 0) game_.Tick();
    // The bot comes before the scene because the race context stores a reference to its pointer
    // source. It is attached to that context only after Start, when the race parts exist and the
    // first track is laid.
    bot_ = std::make_unique<BotPointer>(game_.random(), options_.skill);
    auto scene = std::make_unique<RaceScene>(RaceScene::ContextOf(game_, bot_.get()), game_.prefs());
    // The plain pointer is taken before the move; from AttachRace on, the Game holds the scene.
    scene_ = scene.get();
    game_.AttachRace(std::move(scene));
    scene_->Start();
    bot_->Attach(scene_->context());
    WireHooks();
}

Simulator::~Simulator() = default;

// The hooks run in the middle of a tick, so they only record the ending. Paying and resetting wait
// until Step has returned to RunRace, which keeps the race from being reset under the code that is
// still updating it.
void Simulator::WireHooks() {
    GameManager& gm = scene_->gameManager();
    // The end screens: the simulator takes the player's part on each of them.
    gm.hooks.showResultUI = [this] { ending_ = Ending::results; };
    gm.hooks.showRateUI = [this] { ending_ = Ending::results; };  // rated later, then the results
    gm.hooks.showTutorialEnd = [this] { ending_ = Ending::tutorial; };
    gm.hooks.showLuckyBox = [this] { ending_ = Ending::rewardLevel; };
    gm.hooks.showRewardLevelEnd = [this] { ending_ = Ending::rewardLevel; };
    GameUI& ui = scene_->ui();
    ui.revivePolicy = options_.revive;
    const bool completes = options_.videoCompletes;
    // No video is played: the callback is answered inside the call, with the outcome fixed by the
    // options. The flag is captured by value, so the function does not depend on the local
    // variable.
    ui.rewardedVideo = [completes](std::string_view, std::function<void(bool)> done) { done(completes); };
    ui.waitingReturn = [this] { ending_ = Ending::left; };
}

void Simulator::Step() {
    game_.Tick();
}

// Figures are taken at three moments: the stage and race kind before the start, the takings and
// counts at the end, and the ladder after settling. A race that starts on stage 3 and finishes it
// therefore reports stage 3, with the new stage in `stageAfter`.
SimRaceResult Simulator::RunRace() {
    GameData& data = game_.data();
    GameManager& gm = scene_->gameManager();
    SimRaceResult result;
    result.race = ++racesRun_;
    result.stage = data.CurrentStageLevel;
    result.tutorial = data.isNoviceGuide == 1;
    // The tutorial flag wins, so a race is never reported as both tutorial and reward level.
    result.reward_level = !result.tutorial && scene_->levelManager().isRewardLevel();

    // Cleared before the start, so that an ending left over from the previous race cannot stop the
    // loop at once.
    ending_ = Ending::none;
    // A race already under way (a test drove its start) is carried on to its end.
    if (gm.IsMainPageOpened) scene_->StartRace();
    // The limit counts this race's ticks alone; the menu frame stepped in ReturnToMenu is not part
    // of `frames`.
    while (ending_ == Ending::none && result.frames < options_.maxFramesPerRace) {
        Step();
        ++result.frames;
    }
    if (ending_ == Ending::none) {
        // A race that never ends (a stuck rider) is left like a declined revive.
        const PlayerController& player = scene_->player();
        game_.log().Warning("sim: race " + std::to_string(result.race) + " did not end within " +
                            std::to_string(options_.maxFramesPerRace) + " frames (state " +
                            std::to_string(static_cast<int>(gm.gameState)) + ", player at z " +
                            std::to_string(player.GetPositionZ()) + " y " +
                            std::to_string(player.GetPositionY()) + " of " +
                            std::to_string(scene_->levelManager().totalLength) + ")");
        // No end screen filled in the record, so it is completed by hand here; ReturnToMenu raises
        // CompleteGame with it.
        gm.CompeRecord.clickNoThank = true;
        gm.CompeRecord.isCompleted = false;
        gm.CompeRecord.playerRank = gm.PlayerRank;
        ending_ = Ending::left;
    }

    // Everything below must be copied before Settle, which resets the race and the HUD counters.
    // `place` is also the rank as ridden: a reward level finished fifth reports place 5, although
    // Settle then sets the rank to 1 and marks it won.
    const GameUI& ui = scene_->ui();
    const CompetitionRecord& record = gm.CompeRecord;
    result.finished = ending_ != Ending::left;
    result.place = gm.PlayerRank;
    result.coins = ui.coinsAdditions;
    result.diamonds = ui.diamondCollect;
    result.spins = record.rotTimes;
    result.knockouts = ui.killCount;
    result.crashes = record.DeathTimes;
    result.revives = record.RevivedTimes;
    result.rainbow = record.rainbowJump;
    Settle(ending_, result);
    result.stageAfter = data.CurrentStageLevel;
    result.winCountAfter = data.CurrentMapWinCount;
    return result;
}

std::vector<SimRaceResult> Simulator::Run() {
    std::vector<SimRaceResult> results;
    // A negative race count would become a huge size in the cast, so it is held at 0; the loop
    // then runs no race and the list is empty.
    results.reserve(static_cast<size_t>(std::max(0, options_.races)));
    for (int i = 0; i < options_.races; ++i) results.push_back(RunRace());
    return results;
}

// Applies the outcome to the profile, then returns to the menu whatever the ending was. The rank
// has to be final before ResultHandle, which judges the win by it, and payment has to come before
// ReturnToMenu, which clears the double-coins bonus.
void Simulator::Settle(Ending ending, SimRaceResult& result) {
    GameData& data = game_.data();
    GameManager& gm = scene_->gameManager();
    switch (ending) {
        case Ending::results:
            // The results page: the record is completed, then the plain settlement.
            if (data.IsFirstResult == 0) data.IsFirstResult = 1;
            data.IsOpenFreeTryReward += 1;
            // The record is completed before ReturnToMenu hands it to the CompleteGame listeners.
            gm.CompeRecord.isCompleted = true;
            gm.CompeRecord.playerRank = gm.PlayerRank;
            PayPlain();
            ResultHandle(result);
            break;
        case Ending::rewardLevel:
            // The reward level always counts as a win.
            PayPlain();
            gm.PlayerRank = 1;
            ResultHandle(result);
            break;
        case Ending::tutorial:
            // The coins were paid at the finish; the tutorial end button finishes the tutorial.
            data.isNoviceGuide = 0;
            break;
        case Ending::left:
        // RunRace turns `none` into `left` before settling, so this label just completes the
        // switch.
        case Ending::none:
            break;  // a race left at the revive offer pays nothing
    }
    ReturnToMenu();
}

// Adds the HUD counters straight to the profile. The bonus touches coins alone: 40 coins and 2
// diamonds become 80 and 2, while the race result still lists the 40 gathered.
void Simulator::PayPlain() {
    GameData& data = game_.data();
    const GameUI& ui = scene_->ui();
    if (ui.coinsAdditions > 0) {
        const int n = scene_->gameManager().useDoubleCoin ? ui.coinsAdditions * 2 : ui.coinsAdditions;
        data.coins = std::max(0, data.coins + n);
    }
    if (ui.diamondCollect > 0) data.Diamond = std::max(0, data.Diamond + ui.diamondCollect);
}

// Ranks 1 to 3 count as a win; from 4 on, neither the ladder nor `won` changes.
void Simulator::ResultHandle(SimRaceResult& result) {
    GameData& data = game_.data();
    if (scene_->gameManager().PlayerRank >= 4) return;
    result.won = true;
    data.CurrentMapWinCount += 1;
    // Done before the reward-level return below, so the win is kept on that path too.
    data.setCurrentMapWinCount();
    if (scene_->levelManager().isRewardLevel()) return;  // the next race is the stage's reward level
    const StageEntity* stage = data.GetStageById(data.CurrentStageLevel);
    // A stage missing from the table never advances. The test is >= because the count can pass the
    // target: with 3 wins needed, the third may open the reward level and return early, and
    // winning that brings the count to 4, which still closes the stage.
    if (stage && data.CurrentMapWinCount >= stage->mapWinCount) {
        data.CurrentMapWinCount = 0;
        data.CurrentStageLevel += 1;
        data.setCurrentStageLevel();
        data.setCurrentMapWinCount();
    }
}

// The order matters: CompleteGame is raised while the record still holds this race, and only then
// are the race and the HUD counters reset.
void Simulator::ReturnToMenu() {
    GameManager& gm = scene_->gameManager();
    gm.useDoubleCoin = false;
    gm.StopFpsReport();
    game_.events().CompleteGame.Raise(gm.CompeRecord);
    gm.ResetGame();
    scene_->ui().InitData();
    gm.checkAI();
    // RunRace checks this flag to decide whether to call StartRace, so the next race depends on it
    // being set.
    gm.IsMainPageOpened = true;
    game_.events().UIReturnToMain.Raise();
    Step();  // the menu shows for a frame before the next start
}

// Adds up the races and appends the profile as it stands now. `coins` is what the races gathered,
// while `profile_coins` is the balance, which also holds earlier coins and any doubling.
nlohmann::json Simulator::Summary(const std::vector<SimRaceResult>& results, Game& g) {
    int finished = 0, wins = 0, frames = 0, coins = 0, diamonds = 0, spins = 0, knockouts = 0, crashes = 0,
        revives = 0, rainbow = 0, placeSum = 0, placed = 0;
    for (const SimRaceResult& r : results) {
        finished += r.finished ? 1 : 0;
        wins += r.won ? 1 : 0;
        frames += r.frames;
        coins += r.coins;
        diamonds += r.diamonds;
        spins += r.spins;
        knockouts += r.knockouts;
        crashes += r.crashes;
        revives += r.revives;
        rainbow += r.rainbow;
        // Only finished ordinary races enter the average, since tutorial and reward-level wins are
        // not decided by place. Places 1 and 4 average 2.5; the cast to double keeps the fraction,
        // and with no such race the average is 0 instead of a division by zero.
        if (r.finished && !r.reward_level && !r.tutorial) {
            placeSum += r.place;
            ++placed;
        }
    }
    return nlohmann::json{{"summary", true},
                          {"races", results.size()},
                          {"finished", finished},
                          {"wins", wins},
                          {"average_place", placed ? static_cast<double>(placeSum) / placed : 0.0},
                          {"frames", frames},
                          {"coins", coins},
                          {"diamonds", diamonds},
                          {"spins", spins},
                          {"knockouts", knockouts},
                          {"crashes", crashes},
                          {"revives", revives},
                          {"rainbow", rainbow},
                          {"stage", g.data().CurrentStageLevel},
                          {"win_count", g.data().CurrentMapWinCount},
                          {"profile_coins", g.data().coins},
                          {"profile_diamonds", g.data().Diamond}};
}

}  // namespace fr
