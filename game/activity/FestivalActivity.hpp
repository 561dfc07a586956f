#pragma once
// The festival activity: a designer-run window (the activity table's row 1) showing the festival
// entries one at a time, each as a full-screen picture from the content server. An "ad" entry gives
// its item once the player has watched its number of rewarded videos; any other entry sends the
// player somewhere (the shop at an item, the quest page) and is done once followed.
//
// Window times are Unix seconds compared with the game's clock. A window whose times make no sense
// (not positive, or ending before it starts) is ignored with one log line; the table check reports
// it too.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/Records.hpp"

namespace fr {

class Clock;
class EventManager;
class GameConfig;
class GameData;
class Log;
class PrefsStore;
class Settings;

class FestivalActivity {
  public:
    static constexpr int kActivityId = 1;
    static constexpr const char* kFlagKey = "FestivaIActivityFlag";
    static constexpr const char* kGoToPrefix = "FAGoTo";
    static constexpr const char* kAutoShowKey = "FAAutoShow";
    static constexpr const char* kPictureFolder = "/FestivaIActivityRes/";

    enum class Window { open, missing, malformed, tooNewVersion, notBegun, ended };

    struct Services {
        Log& log;
        Clock& clock;
        EventManager& events;
        PrefsStore& prefs;
        GameData& data;
        const GameConfig& config;
        const Settings& settings;
    };

    explicit FestivalActivity(Services services);

    // Where the window stands on the game's clock.
    Window GetWindow() const;
    // The first entry still open inside the window, or null.
    const FestivaIActivityEntity* GetCurrentFestivaIActivity() const;
    const FestivaIActivityEntity* Entry(int activityId) const;

    // ---- automatic showing ----
    // The festival was introduced once: the menu may show it by itself, once a game day.
    bool Introduced() const;
    void MarkIntroduced();
    bool AutoShowToday() const;
    // The "not today" choice: false stops the automatic showing until the next game day.
    void SetAutoShow(bool show);
    // The menu has started: a player who met the festival sees it again (once a day).
    bool ShowsOnMenuStart() const { return Introduced() && AutoShowToday(); }
    // Back on the menu after the second win of stage 1: the first introduction, when switched on.
    bool ShowsAfterSecondWin() const;

    // ---- ad entries ----
    int Progress(int itemId) const;
    // The progress map has the entry's item (0 when new).
    void EnsureProgress(const FestivaIActivityEntity& entry);
    // One video watched for `entry`; true when this one earned the item (owned, and worn when it is
    // a bike or a rider).
    bool ReceiveAward(const FestivaIActivityEntity& entry);

    // ---- redirect entries ----
    // Opens where the entry sends the player and marks it followed.
    void FollowRedirect(const FestivaIActivityEntity& entry);
    bool Followed(int itemId) const;

    // The picture's address: content server + "/FestivaIActivityRes/{language}/" + the entry's
    // file name; empty (logged) when the server or the name is unusable.
    std::string PictureUrl(const FestivaIActivityEntity& entry) const;

    // Start-up, after a bundle may have changed the rows: progress of entries that no longer
    // exist is dropped, one log line each.
    void DropStaleProgress();

  private:
    bool IsOpen(const FestivaIActivityEntity& entry) const;
    int64_t UnixNow() const;

    Services s_;
    mutable bool malformedReported_ = false;
};

}  // namespace fr
