/*
 * Runs races by ticking the game and answering pages until events report that the race is over and
 * the menu is back. RunRace owns the result and lends it to Capture through `current_`; Capture
 * fills it from inside a tick, while the race's values still stand, and raises the flag the loop
 * waits for. `returned_` then keeps Autoplay from starting another race. Day bookkeeping wraps
 * each race, before its loop and after the menu settles. Frame limits bound the waiting loops, so
 * a stuck race or page can't hang the run.
 */
#include "game/sim/Simulator.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"

#include "game/Game.hpp"
#include "game/activity/Activities.hpp"
#include "game/daily/DailySystems.hpp"
#include "game/daily/QuestSystem.hpp"
#include "game/daily/StaminaSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/photo/PhotoSystem.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/rewards/RewardSystems.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/input/BotPointer.hpp"
#include "game/shop/ShopFeature.hpp"
#include "game/sim/Autoplay.hpp"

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

void Simulator::PrepareProfile(Game& game, const SimOptions& options) {
    GameData& data = game.data();
    if (!options.tutorial && data.isNoviceGuide == 1) data.isNoviceGuide = 0;
    // Without a stage option the profile's own progress stands; a stage below 1 is raised to 1.
    if (options.stage) {
        data.SetStageProgress(std::max(1, *options.stage), 0);
    }
    data.SaveData();
}

Simulator::Simulator(Game& game, SimOptions options) : game_(game), options_(options) {
    // Comes first because the `stay` values below copy the progress it sets.
    PrepareProfile(game_, options_);
    stayStage_ = game_.data().CurrentStageLevel;
    stayWinCount_ = game_.data().CurrentMapWinCount;
    // The first frame derives the flight values the riders and the bot use.
    if (game_.clock().frameCount() == 0) game_.Tick();
    bot_ = std::make_unique<BotPointer>(game_.random(), options_.skill);
    // The scene takes the bot's pointer, and the bot needs the scene's context, so the bot is made
    // first and attached afterwards.
    scene_ = &game_.BuildMainScene(bot_.get());
    bot_->Attach(scene_->context());
    autoplay_ = std::make_unique<Autoplay>(game_.pageStack(), options_.revive);
    WireHooks();
}

Simulator::~Simulator() {
    // Both listeners capture `this`, so they must be gone before the simulator is.
    game_.events().CompleteGame.Remove(listener_);
    game_.events().UIReturnToMain.Remove(returnListener_);
}

void Simulator::WireHooks() {
    UIManager& pages = *game_.uiManager();
    // The stand-in for the ad network: every video is there, and ends as the options say.
    const bool completes = options_.videoCompletes;
    // `completes` is captured by value, so the hook doesn't depend on the simulator's lifetime. It
    // answers at once, within the call.
    pages.rewardedVideo = [completes](std::string_view, std::function<void(bool)> done) { done(completes); };
    pages.videoAvailable = [] { return true; };
    GameUI& ui = scene_->ui();
    ui.revivePolicy = options_.revive;
    ui.rewardedVideo = pages.rewardedVideo;
    game_.daily().rewardedVideo = pages.rewardedVideo;
    game_.daily().videoAvailable = pages.videoAvailable;
    game_.rewards().rewardedVideo = pages.rewardedVideo;
    game_.rewards().videoAvailable = pages.videoAvailable;
    game_.shop().rewardedVideo = pages.rewardedVideo;
    game_.shop().videoAvailable = pages.videoAvailable;
    game_.activities().rewardedVideo = pages.rewardedVideo;
    game_.activities().videoAvailable = pages.videoAvailable;
    if (PhotoSystem* photos = game_.photos()) {
        photos->rewardedVideo = pages.rewardedVideo;
        photos->videoAvailable = pages.videoAvailable;
    }
    listener_ = game_.events().CompleteGame.Add([this](const CompetitionRecord& record) { Capture(record); });
    returnListener_ = game_.events().UIReturnToMain.Add([this] { returned_ = true; });
}

void Simulator::Step() {
    game_.Tick();
    // Checked after the tick because the return event can arrive during it; Autoplay then leaves
    // the start button alone in that same frame.
    if (!returned_) autoplay_->Update();
}

void Simulator::Capture(const CompetitionRecord& record) {
    // The game-complete event fires during the return to the menu, before the race is reset.
    completed_ = true;
    // A race can also end while RunRace isn't running, when a caller drives Step itself; there is
    // then no result to fill.
    if (!current_) return;
    SimRaceResult& r = *current_;
    const GameManager& gm = scene_->gameManager();
    const GameUI& ui = scene_->ui();
    r.frames = frames_;
    // Abandon sets `clickNoThank` too, so a race that ran out of frames also counts as not
    // finished.
    r.finished = !record.clickNoThank;
    r.place = gm.PlayerRank;
    r.won = r.finished && !r.tutorial && game_.uiManager()->isNextSmallLevel();
    r.coins = ui.coinsAdditions;
    r.diamonds = ui.diamondCollect;
    r.spins = record.rotTimes;
    r.knockouts = ui.killCount;
    r.crashes = record.DeathTimes;
    r.revives = record.RevivedTimes;
    r.rainbow = record.rainbowJump;
    if (!options_.stay) return;
    // The progress this race made, then back to the stage under study before the next track.
    GameData& data = game_.data();
    // Read before the reset below. A race from stage 3 with 1 win that moves to 2 wins reports 3
    // and 2, and the profile goes back to 3 and 1.
    r.stageAfter = data.CurrentStageLevel;
    r.winCountAfter = data.CurrentMapWinCount;
    data.SetStageProgress(stayStage_, stayWinCount_);
}

void Simulator::Abandon(SimRaceResult& result) {
    // A race that never ends (a stuck rider) is left like a declined revive.
    GameManager& gm = scene_->gameManager();
    const PlayerController& player = scene_->player();
    game_.log().Warning("sim: race " + std::to_string(result.race) + " did not end within " +
                        std::to_string(options_.maxFramesPerRace) + " frames (state " +
                        std::to_string(static_cast<int>(gm.gameState)) + ", player at z " +
                        std::to_string(player.GetPositionZ()) + " y " +
                        std::to_string(player.GetPositionY()) + " of " +
                        std::to_string(scene_->levelManager().totalLength) + ")");
    // The record is marked before the return starts, because Capture reads `clickNoThank` when the
    // event comes.
    gm.CompeRecord.clickNoThank = true;
    gm.CompeRecord.isCompleted = false;
    gm.CompeRecord.playerRank = gm.PlayerRank;
    gm.useDoubleCoin = false;
    game_.uiManager()->WaitingReturn();
}

SimRaceResult Simulator::RunRace() {
    GameData& data = game_.data();
    GameManager& gm = scene_->gameManager();
    SimRaceResult result;
    // Counted up before BeforeRace, which takes `racesRun_ - 1` as this race's index.
    result.race = ++racesRun_;
    result.stage = data.CurrentStageLevel;
    result.tutorial = data.isNoviceGuide == 1;
    result.reward_level = !result.tutorial && scene_->levelManager().isRewardLevel();
    // A starting value, kept only if the race never completes and Capture doesn't run.
    result.place = gm.PlayerRank;

    // The simulator studies races, not the stamina economy: the rider always has a race's worth.
    StaminaSystem& stamina = game_.daily().stamina();
    const int cost = game_.config().staminaPerRace;
    if (!stamina.HasEnoughStamina(cost)) stamina.AddStamina(cost);

    // Its page visits tick the game, so it runs before the result is exposed and the frame count
    // starts.
    BeforeRace();
    current_ = &result;
    completed_ = false;
    // Still true from the previous race; left so, Step would never let Autoplay press start.
    returned_ = false;
    frames_ = 0;
    // From the start screen Autoplay presses start; a race already under way (a test drove its
    // start) is carried on to its end.
    while (!completed_ && frames_ < options_.maxFramesPerRace) {
        Step();
        ++frames_;
    }
    if (!completed_) {
        Abandon(result);
        // The return asked for by Abandon takes some frames. Up to 600 more steps let the event
        // arrive, and Capture then fills the result as usual.
        for (int i = 0; i < 600 && !completed_; ++i) Step();
    }
    // The start screen shows again before the next race, and the pages it pushes (the tutorial's
    // trial and shop guide, offers) are answered as a player would.
    for (int i = 0; i < 60 * 60 && !returned_; ++i) Step();
    Step();
    for (int i = 0; i < 60 * 60 && !MenuAtRest(); ++i) {
        game_.Tick();
        // Only what is pushed over the menu is answered: its start button waits for the next race.
        if (game_.pageStack().PopupOpen()) autoplay_->Update();
    }
    // `result` is a local, so the pointer must be cleared before this function returns.
    current_ = nullptr;
    // With `stay`, Capture has already noted the progress and set the profile back; reading it
    // here would give the starting stage instead.
    if (!options_.stay || !completed_) {
        result.stageAfter = data.CurrentStageLevel;
        result.winCountAfter = data.CurrentMapWinCount;
    }
    AfterRace();
    return result;
}

bool Simulator::MenuAtRest() const {
    const PageStack& stack = game_.pageStack();
    return stack.IsOpen("MainUI") && !stack.PopupOpen();
}

void Simulator::BeforeRace() {
    if (options_.days <= 0) return;
    const int perDay = std::max(1, options_.racesPerDay);
    // With 5 races a day, race 1 has index 0 and opens day 0; race 6 has index 5 and opens day 1,
    // after the clock has moved. Races 2 to 5 return below.
    const int raceIndex = racesRun_ - 1;  // this race, 0-based
    if (raceIndex % perDay != 0) return;
    const int day = raceIndex / perDay;
    if (day >= options_.days) return;  // the last day goes on
    if (day > 0) {
        // The next game day, at the same hour: the day's refresh runs as it would at 01:00.
        game_.clock().AdvanceWallClock(86400.0);
        game_.daily().refresh().CheckDailyRefresh();
    }
    ++daily_.days;
    // Sign-ins are counted as the change over the visit, so a page that doesn't open adds none.
    const int before = game_.data().CurrentSignedDays;
    daily_.diamonds += VisitPage(PageRoutes::kSign);
    daily_.signIns += game_.data().CurrentSignedDays - before;
}

void Simulator::AfterRace() {
    if (options_.days <= 0) return;
    const int perDay = std::max(1, options_.racesPerDay);
    // The run's last race also closes its day, even a short one: with 7 races at 5 a day, quests
    // are claimed after races 5 and 7.
    const bool dayEnds = racesRun_ % perDay == 0 || racesRun_ == options_.races;
    // Races beyond the last day claim nothing: with 2 days of 5 races, race 12 gives 11 / 5 = 2
    // and returns.
    if (!dayEnds || (racesRun_ - 1) / perDay >= options_.days) return;
    const int before = game_.daily().quests().claims();
    daily_.diamonds += VisitPage(PageRoutes::kQuest);
    daily_.questsClaimed += game_.daily().quests().claims() - before;
}

int Simulator::VisitPage(std::string_view name) {
    // The result is the net change in diamonds, so any spent during the visit lower it.
    const int diamonds = game_.data().Diamond;
    if (!game_.routes().OpenPopup(name)) return 0;
    // A player reads the page, answers it and closes it; a page that never closes is left open
    // after a minute (logged) so the run goes on.
    int frames = 0;
    while (game_.pageStack().IsOpen(name) && frames < 60 * 60) {
        game_.Tick();
        // Called directly, not through Step: `returned_` is still set between races and would keep
        // Autoplay idle.
        autoplay_->Update();
        ++frames;
    }
    if (game_.pageStack().IsOpen(name)) {
        game_.log().Warning("sim: the page " + std::string(name) + " did not close within a minute");
        // Closed by force, since a page left over the menu would be in the way of the next race.
        game_.pageStack().Close(name);
    }
    return game_.data().Diamond - diamonds;
}

std::vector<SimRaceResult> Simulator::Run() {
    std::vector<SimRaceResult> results;
    // A negative race count is taken as 0 here, because converted to size_t it would ask for a
    // huge block.
    results.reserve(static_cast<size_t>(std::max(0, options_.races)));
    for (int i = 0; i < options_.races; ++i) results.push_back(RunRace());
    return results;
}

nlohmann::json Simulator::Summary(const std::vector<SimRaceResult>& results, Game& g) {
    // Without daily totals the summary leaves out the day keys altogether.
    return Summary(results, g, nullptr);
}

nlohmann::json Simulator::Summary(const std::vector<SimRaceResult>& results, Game& g,
                                  const SimDailyTotals* daily) {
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
        // Only finished ordinary races have a place worth averaging. Places 1, 2 and 4 plus a
        // reward race give 7 / 3, about 2.33; with no such race the average is 0.
        if (r.finished && !r.reward_level && !r.tutorial) {
            placeSum += r.place;
            ++placed;
        }
    }
    // The sums come from the results, but stage, win count and the profile's coins and diamonds
    // are read from the game as it stands now.
    nlohmann::json summary{{"summary", true},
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
                           {"profile_diamonds", g.data().Diamond},
                           {"rewards", g.rewards().stats().ToJson()}};
    if (daily) {
        summary["days"] = daily->days;
        summary["sign_ins"] = daily->signIns;
        summary["quests_claimed"] = daily->questsClaimed;
        summary["daily_diamonds"] = daily->diamonds;
    }
    return summary;
}

}  // namespace fr
