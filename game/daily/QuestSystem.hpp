#pragma once
// The daily quests: a fixed number of slots, each holding one quest type drawn from the quest
// table with its own progress counter fed by the game's events (race results, purchases, watched
// videos), whether or not the quest page is open. A completed quest pays diamonds when claimed; a
// quest in progress can be finished at once by a rewarded video. Once every quest is claimed a
// quest box pays one random prize for a video; then a few redraws by video are left until the
// game day turns and a new set is drawn.
//
// Slots persist as "QuestData<i>" (id, progress, target, diamonds and state, each followed by ","),
// the rest as "CurRefreshTimes", "CanGetBoxReward" and "IsFirstTimeOpen". A stored quest type the
// table no longer has is dropped (logged) and a new one drawn in its place.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random/Random.hpp"
#include "game/data/Records.hpp"

namespace fr {

class Clock;
class EventManager;
class FEventSDK;
class GameConfig;
class GameData;
class Log;
class PrefsStore;
class RewardedVideos;
struct CompetitionRecord;

enum class QuestState { process = 0, canGetReward = 1, waitingRefresh = 2 };

std::string_view QuestStateName(QuestState state);
std::optional<QuestState> QuestStateFromName(std::string_view name);

struct QuestObject {
    int ID = 0;
    int CurCompeletAmount = 0;
    int NeedAmount = 0;
    int RewardAmount = 0;
    QuestState CurQuestState = QuestState::process;
    const fr::QuestDataEntity* QuestDataEntity = nullptr;  // the quest type record

    // "3,12,50,10,process," and back; nothing for a text that is not five such pieces.
    std::string ToText() const;
    static std::optional<QuestObject> FromText(std::string_view text);
};

class QuestSystem {
  public:
    static constexpr const char* kPlacement = "quest";

    struct Services {
        PrefsStore& prefs;
        Clock& clock;
        EventManager& events;
        GameData& data;
        const GameConfig& config;
        FEventSDK& analytics;
        RewardedVideos& videos;
        Log& log;
    };

    // What the quest box paid.
    struct BoxPrize {
        QuestRewardBoxEntity row;  // the drawn row
        EnumRewardType paidType = EnumRewardType::gold;
        int paidAmount = 0;       // coins, diamonds or the item id
        bool substitute = false;  // the item was owned: its substitute was paid
    };

    // Reads the stored slots (drawing the missing ones) and listens to the game's events.
    explicit QuestSystem(Services services);
    ~QuestSystem();
    QuestSystem(const QuestSystem&) = delete;
    QuestSystem& operator=(const QuestSystem&) = delete;

    // Scene start: the recount that tells the menu whether anything is claimable.
    void Start() { CheckQuest(); }

    const std::vector<QuestObject>& QuestList() const { return quests_; }
    int slotCount() const { return static_cast<int>(quests_.size()); }
    int CurCompletedQuestAmount = 0;
    int CurRefreshTimes = 0;
    bool CanGetBoxReward = false;
    bool IsFirstTimeOpen = true;

    void RefreshRandomQuest(int index);
    void UpdateAccuQuestComplete(int index, int amount);
    // Claims a completed quest; the diamonds paid, 0 when the slot is not claimable.
    int GetReward(int index);
    // Asks for a video, then finishes and claims the slot; `done` gets the diamonds paid (0 when the
    // video failed or the slot changed meanwhile).
    void GetRewardByLookAD(int index, std::function<void(int)> done = {});
    // Asks for a video, then opens the box: the prize is paid here and announced by `UIGetQuestBox`.
    void GetBoxRewardByLookAD(std::function<void(std::optional<BoxPrize>)> done = {});
    // Asks for a video, then draws a new set, using one of today's redraws.
    void RefreshByAD(std::function<void(bool)> done = {});
    void ResetQuest();
    void DailyRefresh();
    void CheckQuest();
    bool IsAllQuestCompleted() const { return CurCompletedQuestAmount == slotCount(); }
    bool IsRepeatID(int id) const;
    // The cheat panel: completes the slot's quest.
    void GMCompletedQuest(int index) { UpdateAccuQuestComplete(index, 99999999); }

    // The menu's red dot: a quest to claim, or the box to open.
    bool ShowRedDot() const;
    // The box may be opened now; a redraw by video is offered now.
    bool CanOpenBox() const { return IsAllQuestCompleted() && CanGetBoxReward; }
    bool CanRefreshByAD() const { return IsAllQuestCompleted() && !CanGetBoxReward && CurRefreshTimes > 0; }
    int dailyRefreshes() const;
    // Claims paid since the game started (the simulator's summary).
    int claims() const { return claims_; }

    void EventGameCompleted(const CompetitionRecord& record);
    void EventBuyItem(int itemID);
    void EventLookAD();

  private:
    std::optional<QuestObject> ReadQuestData(int index);
    void WriteQuestData(int index);
    void ReadOtherData();
    void WriteOtherData();
    const QuestDataEntity* FindType(int id) const;
    void AddToCounter(std::string_view questName, int amount);
    int Pay(int index);
    BoxPrize PayBox(const QuestRewardBoxEntity& row);
    bool SlotOk(int index) const { return index >= 0 && index < slotCount(); }

    Services s_;
    Random random_;
    std::vector<QuestObject> quests_;
    int draws_ = 0;  // bumped at every redraw: a late video for an old quest pays nothing
    int claims_ = 0;
};

}  // namespace fr
